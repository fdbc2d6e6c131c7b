/*
 * Carries settings between the records and a live Directbar: both ways for the attributes, one way
 * for the style. The attribute record exposes its fields by name, writes them into the bar and
 * reads the bar's current values back. The style record registers a sub-record per styled part
 * and, after the generic pass, deals with the parts that have none. The overrides run the base
 * class first and return early on a negative result; a widget that is no Directbar gets only the
 * base's share and still counts as success.
 */
#include "framework/widget/classes/directbar/directbar_records.h"

#include "framework/drawobj/text/text_obj.h"
#include "framework/widget/classes/directbar/directbar.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {
namespace {

constexpr float kRecordMoveMs = 10.0f;
constexpr float kStyleMoveMs = 4.0f;
constexpr int32_t kStyleBold = 7;

}  // namespace

DirectbarBaseResource::DirectbarBaseResource() {
  string_refs_.push_back(SlotReference{"label", kDirectbarPartLabel, {}});
}

int32_t DirectbarBaseResource::BuildParamList(uint32_t flags) {
  if (const int32_t result = WidgetBaseResource::BuildParamList(flags); result < 0) return result;
  if (params_ == nullptr) return kWidgetOk;
  // The list receives the members' addresses, so the kind given here has to match the field's
  // type.
  params_->Add("hitmargin", &hit_margin_, kParamFloat);
  params_->Add("launchbtn_y", &launch_button_y_, kParamFloat);
  params_->Add("balloon_type", &balloon_type_, kParamInt);
  params_->Add("bar_type", &bar_type_, kParamInt);
  return kWidgetOk;
}

int32_t DirectbarBaseResource::Apply() {
  if (const int32_t result = WidgetBaseResource::Apply(); result < 0) return result;
  Directbar* bar = Directbar::From(widget_);
  if (bar == nullptr) return kWidgetOk;
  // Each call replaces one half of the type word and keeps the other; type_word() is read again so
  // that the second builds on the first. Balloon type 2 with bar type 1 makes 0x12.
  bar->ApplyType((static_cast<uint32_t>(balloon_type_) & 0xF) | (bar->type_word() & 0xF0));
  bar->ApplyType((bar->type_word() & 0xF) | ((static_cast<uint32_t>(bar_type_) & 0xF) << 4));
  bar->set_hit_margin(hit_margin_);
  // The default of 0 leaves the bar's own position alone. A new y reaches the parts through
  // AnimateToState(), so the current state is played again.
  if (launch_button_y_ > 0.0f) {
    bar->set_launch_button_y(launch_button_y_);
    bar->AnimateToState(bar->bar_state(), kRecordMoveMs);
  }
  return kWidgetOk;
}

int32_t DirectbarBaseResource::IsBound() {
  if (const int32_t result = WidgetBaseResource::IsBound(); result < 0) return result;
  Directbar* bar = Directbar::From(widget_);
  if (bar == nullptr) return kWidgetOk;
  (void)bar->GetDrawObjString(&label_, kDirectbarPartLabel);
  launch_button_y_ = bar->launch_button_y();
  hit_margin_ = bar->hit_margin();
  bar_type_ = static_cast<int32_t>((bar->type_word() >> 4) & 0xF);
  balloon_type_ = static_cast<int32_t>(bar->type_word() & 0xF);
  return kWidgetOk;
}

StyleDirectbar::StyleDirectbar() {
  background_.ResetDefaults();
  AddDrawObjRecord("bg_obj", &background_, kDirectbarPartBackground);
  label_.ResetDefaults();
  AddDrawObjRecord("label_obj", &label_, kDirectbarPartLabel);
  balloon_.ResetDefaults();
  AddDrawObjRecord("balloon_obj", &balloon_, kDirectbarPartBalloon);
  launch_button_.ResetDefaults();
  AddDrawObjRecord("launchbtn_obj", &launch_button_, kDirectbarPartLaunchButton);
}

int32_t StyleDirectbar::ApplyToWidget(WidgetBase* widget) {
  if (const int32_t result = StyleWidget::ApplyToWidget(widget); result < 0) return result;
  Directbar* bar = Directbar::From(widget);
  if (bar == nullptr) return kWidgetOk;
  // The marker column shares the labels' font and layout.
  if (DrawObj* marker = bar->WidgetBase::GetDrawObj(kDirectbarPartMarker)) {
    (void)label_.ApplyToDrawObj(marker);
  }
  if (bar->bar_state() != bar->RestState()) {
    const int32_t rest = bar->RestState();
    bar->AnimateToState(rest, kStyleMoveMs);
    // AnimateToState() starts the animations but does not record the state, so that is done here.
    bar->set_bar_state(rest);
  }
  DrawObj* text = bar->WidgetBase::GetDrawObj(kDirectbarPartBalloonText);
  if (text != nullptr && text->IsKindOf(TextObj::kTypeName)) {
    (void)static_cast<TextObj*>(text)->SetRangeFlagStyle(kStyleBold, 0, 0, 1);
  }
  return kWidgetOk;
}

}  // namespace qel::widget
