/*
 * Ties resource keys and names to ButtonBase. The attribute record registers "enable" and carries
 * its value to the button or back from it, each step running the widget-base part first and
 * stopping on its negative result; the handler and sound records fill their name tables once, in
 * their constructors.
 */
#include "framework/widget/classes/button_base/button_base_records.h"

#include "framework/widget/classes/button_base/button_base.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {

int32_t ButtonBaseBaseResource::BuildParamList(uint32_t flags) {
  if (const int32_t result = WidgetBaseResource::BuildParamList(flags); result < 0) return result;
  // Without a parameter list there is nowhere to register the key, which counts as success.
  if (params_ == nullptr) return kWidgetOk;
  params_->Add("enable", &enable_, kParamBool);
  return kWidgetOk;
}

int32_t ButtonBaseBaseResource::Apply() {
  if (const int32_t result = WidgetBaseResource::Apply(); result < 0) return result;
  if (ButtonBase* button = ButtonBase::From(widget_)) button->SetEnabled(enable_ != 0);
  return kWidgetOk;
}

int32_t ButtonBaseBaseResource::IsBound() {
  if (const int32_t result = WidgetBaseResource::IsBound(); result < 0) return result;
  // When From gives null, enable_ keeps its former value and the call still succeeds.
  if (ButtonBase* button = ButtonBase::From(widget_)) enable_ = button->IsEnabled() ? 1 : 0;
  return kWidgetOk;
}

HandlerButtonBase::HandlerButtonBase() {
  AppendBinding("on_press", kButtonCallbackPress);
  AppendBinding("on_press_out", kButtonCallbackPressOut);
  AppendBinding("on_long_press", kButtonCallbackLongPress);
  AppendBinding("on_decide", kButtonCallbackDecide);
}

SoundButtonBase::SoundButtonBase() {
  AddEntry("press", kButtonSoundPress);
  AddEntry("decide", kButtonSoundDecide);
  AddEntry("long_press", kButtonSoundLongPress);
  AddEntry("move_out", kButtonSoundMoveOut);
  AddEntry("multi_tap", kButtonSoundMultiTap);
}

}  // namespace qel::widget
