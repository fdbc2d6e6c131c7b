#include "framework/widget/classes/spin_base/spin_base.h"

#include "framework/drawobj/plane/plane_obj.h"
#include "framework/drawobj/text/text_obj.h"
#include "framework/drawobj/text/text_style.h"
#include "framework/widget/classes/class_pattern/draw_obj_entries.h"
#include "framework/widget/classes/common/part_accessors.h"
#include "framework/widget/classes/spin_base/spin_base_popup.h"
#include "framework/widget/classes/spin_base/spin_parts.h"
#include "framework/widget/classes/widget_class_result.h"
#include "framework/widget/event/widget_event.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {
namespace {

constexpr uint32_t kGestureTap = 0;
constexpr float kLabelFontSize = 24.9f;

bool IsFrontPanel(const WidgetEvent* event) { return ((event->data >> 20) & 0xF) == 0; }
uint32_t GestureCode(const WidgetEvent* event) { return (event->data >> 8) & 0xFF; }

}  // namespace

SpinBase::SpinBase(WidgetBase* parent, int32_t creation_flags)
    : WidgetClass(parent, creation_flags) {
  SetUpSpinInput(this, 0);
  (void)draw_objects_.Reserve(2);
  if (DrawObj* background = AppendDrawObjEntry(this, MakeGlobal<PlaneObj>(kSpinPartRenderState),
                                               kSpinPartBackground)) {
    background->SetColor(Vector4(0.0f, 0.0f, 0.0f, 0.0f));
  }
  DrawObj* label = AppendDrawObjEntry(this, MakeGlobal<TextObj>(kSpinPartRenderState),
                                      kSpinPartLabel, kDrawObjEntryOwnSize);
  if (label != nullptr) PrepareSpinText(static_cast<TextObj*>(label), kLabelFontSize);
}

SpinBase::~SpinBase() = default;

void SpinBase::Notify(int32_t id, int32_t value) {
  WidgetEvent event(kEventNotify, kEventPhaseDirect, kEventRouteTarget, 0,
                    static_cast<uint32_t>(value), 0, 0, 0);
  (void)FireCallback(id, &event);
}

int32_t SpinBase::SetRange(int32_t min, int32_t max, int32_t value, bool loop) {
  if (min > max) return kWidgetClassOutOfRange;
  if (value != kSpinNoValue && (value < min || value > max)) return kWidgetClassOutOfRange;
  ranged_ = 1;
  min_ = min;
  max_ = max;
  value_ = value;
  loop_ = loop ? 1 : 0;
  UpdateDisplay();
  return kWidgetOk;
}

void SpinBase::UpdateDisplay() {
  if (ranged_ == 0) return;
  DrawObj* label_object = WidgetBase::GetDrawObj(kSpinPartLabel);
  auto* label = label_object != nullptr && label_object->IsKindOf(TextObj::kTypeName)
                    ? static_cast<TextObj*>(label_object)
                    : nullptr;
  if (active_ == 0) {
    const WString shown = text_.IsEmpty() ? FormatValue(value_) : text_;
    if (label != nullptr) {
      (void)label->SetString(&shown);
      label->SetColor(Vector4(1.0f, 1.0f, 1.0f, 1.0f));
    }
    if (popup_ != nullptr) {
      popup_->Destroy();
      popup_ = nullptr;
    }
    return;
  }
  if (label != nullptr) {
    const WString empty;
    (void)label->SetString(&empty);
    label->SetColor(Vector4(0.0f, 0.0f, 0.0f, 0.0f));
  }
  if (popup_ != nullptr) return;
  GlobalPtr<SpinBasePopup> made_popup = MakeGlobal<SpinBasePopup>(this);
  popup_ = made_popup ? made_popup.Detach() : nullptr;
  if (popup_ == nullptr) return;
  (void)popup_->SetSize(size_);
  if (active_on_click_ == 0) (void)popup_->SetString(text_.Data());
  popup_->Configure(min_, max_, value_, loop_ != 0, active_on_click_ == 1);
}

int32_t SpinBase::SetString(const char16_t* text) {
  if (text == nullptr || text != text_.Data()) text_ = text != nullptr ? WString(text) : WString();
  if (active_on_click_ == 0 && popup_ != nullptr) (void)popup_->SetString(text_.Data());
  UpdateDisplay();
  return kWidgetOk;
}

int32_t SpinBase::ApplySize(const Vector4& size, uint32_t mask, uint8_t record) {
  const int32_t result = WidgetBase::ApplySize(size, mask, record);
  if (popup_ != nullptr) (void)popup_->SetSize(size_);
  return result;
}

int32_t SpinBase::OnGesture(WidgetEvent* event) {
  if (IsFrontPanel(event) && GestureCode(event) == kGestureTap) {
    if (active_on_click_ == 1 && active_ == 0) {
      active_ = 1;
      UpdateDisplay();
    }
    event->MarkConsumed();
  }
  return WidgetBase::OnGesture(event);
}

void SpinBase::SetValue(int32_t value, int32_t reason) {
  if ((active_on_click_ == 1 && reason == kSpinReasonRest) ||
      (active_on_click_ == 0 && reason == kSpinReasonTap)) {
    return;
  }
  if (active_on_click_ == 1) active_ = 0;
  value_ = value;
  text_ = WString();
  UpdateDisplay();
  Notify(kSpinCallbackCommitted, value);
}

void SpinBase::SetSettled(bool settled) {
  const int32_t now = settled ? 1 : 0;
  const int32_t old = settled_;
  settled_ = now;
  if (old == 1 && now == 0) Notify(kSpinCallbackMoving, 0);
  if (old == 0 && now == 1) Notify(kSpinCallbackSettled, 0);
}

void SpinBase::SetActiveOnClick(bool on) {
  const int32_t now = on ? 1 : 0;
  if (now == active_on_click_) return;
  active_on_click_ = now;
  active_ = now == 1 ? 0 : 1;
  UpdateDisplay();
}

DrawObj* SpinBase::GetDrawObj(uint8_t slot_id) {
  if (slot_id >= kSpinFirstRowId && slot_id <= kSpinLastRowId) {
    return popup_ != nullptr ? popup_->GetDrawObj(slot_id - kSpinFirstRowId) : nullptr;
  }
  return WidgetBase::GetDrawObj(slot_id);
}

int32_t SpinBase::SetDrawObjSurface(Surface* surface, uint8_t slot_id, uint8_t index) {
  if (slot_id != kSpinPartBackground) return kWidgetRefused;
  return SetPartTexture(this, RefPtr<Surface>(surface), slot_id, index, PartPreparation::kNone);
}

int32_t SpinBase::GetDrawObjSurface(RefPtr<Surface>* out, uint8_t slot_id, uint8_t index) {
  if (slot_id != kSpinPartBackground) return kWidgetRefused;
  return GetPartTexture(this, out, slot_id, index);
}

}  // namespace qel::widget
