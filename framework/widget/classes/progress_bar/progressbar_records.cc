/*
 * Carries a progress bar's settings between named parameters and the widget, in two records: one
 * for the widget's own settings and one for its style. Each record registers its fields by name in
 * BuildParamList, pushes them into the bar in its apply method and copies the bar's current
 * settings back in its reading method. Every method runs its base class version and stops when
 * that returns a negative result.
 */
#include "framework/widget/classes/progress_bar/progressbar_records.h"

#include "framework/drawobj/base/draw_obj.h"
#include "framework/widget/classes/progress_bar/progressbar.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {
namespace {

// Indexed by slot id, so the order must match ProgressPart.
constexpr const char* kPartKeys[kProgressPartCount] = {
    "base_obj", "bar_fore_obj", "bar_back_obj", "signal_obj",
    "glow_obj", "base_shadow_obj", "bar_shadow_obj"};

}  // namespace

ProgressbarBaseResource::ProgressbarBaseResource() {
  texture_refs_.push_back(SlotReference{"texture_bar_fore", kProgressPartFore, {}});
  texture_refs_.push_back(SlotReference{"texture_bar_back", kProgressPartBack, {}});
}

int32_t ProgressbarBaseResource::BuildParamList(uint32_t flags) {
  if (const int32_t result = WidgetBaseResource::BuildParamList(flags); result < 0) return result;
  if (params_ == nullptr) return kWidgetOk;
  // The list gets the address of each field, so the names here are tied to this record's own
  // storage.
  params_->Add("bar_mode", &bar_mode_, kParamInt);
  params_->Add("w_label", &label_, kParamHashId2);
  params_->Add("label_mode", &label_mode_, kParamInt);
  params_->Add("label_pos_mode", &label_pos_mode_, kParamInt);
  params_->Add("label_margin", &label_margin_, kParamFloat);
  params_->Add("signal_anim", &signal_anim_, kParamBool);
  return kWidgetOk;
}

int32_t ProgressbarBaseResource::Apply() {
  if (const int32_t result = WidgetBaseResource::Apply(); result < 0) return result;
  Progressbar* bar = Progressbar::From(widget_);
  if (bar == nullptr) return kWidgetOk;
  (void)bar->SetBarMode(bar_mode_);
  (void)bar->SetLabelMode(label_mode_);
  (void)bar->SetLabelPosMode(label_pos_mode_);
  (void)bar->SetLabelMargin(label_margin_);
  bar->SetSignalAnim(signal_anim_ != 0);
  // An id of 0 means that no label is named. If the id is not found under the bar, the bar keeps
  // its present label.
  if (label_.id != 0) {
    if (WidgetBase* label = bar->FindChild(label_, 0)) (void)bar->SetLabelWidget(label);
  }
  return kWidgetOk;
}

// Besides the base class check, this copies the bar's current settings into the record; the label
// reference is left as it was.
int32_t ProgressbarBaseResource::IsBound() {
  if (const int32_t result = WidgetBaseResource::IsBound(); result < 0) return result;
  Progressbar* bar = Progressbar::From(widget_);
  if (bar == nullptr) return kWidgetOk;
  bar_mode_ = bar->GetBarMode();
  label_mode_ = bar->GetLabelMode();
  label_pos_mode_ = bar->GetLabelPosMode();
  label_margin_ = bar->GetLabelMargin();
  signal_anim_ = bar->signal_on() ? 1 : 0;
  return kWidgetOk;
}

StyleProgressbar::StyleProgressbar() {
  for (uint8_t slot = 0; slot < kProgressPartCount; ++slot) {
    // The defaults are set before the record is registered under its key and slot.
    parts_[slot].ResetDefaults();
    AddDrawObjRecord(kPartKeys[slot], &parts_[slot], slot);
  }
}

int32_t StyleProgressbar::BuildParamList(uint32_t flags) {
  if (const int32_t result = StyleWidget::BuildParamList(flags); result < 0) return result;
  if (params_ == nullptr) return kWidgetOk;
  params_->Add("anim_time", &anim_time_, kParamFloat);
  params_->Add("anim_func", &anim_func_, kParamInt);
  params_->Add("signal_anim_time", &signal_anim_time_, kParamFloat);
  params_->Add("shadow_offset", shadow_offset_, kParamFloat2);
  params_->Add("shadow_margin", shadow_margin_, kParamFloat2);
  return kWidgetOk;
}

int32_t StyleProgressbar::ApplyToWidget(WidgetBase* widget) {
  Progressbar* bar = Progressbar::From(widget);
  if (bar != nullptr) {
    // Starts at the back bar because the Progressbar constructor makes parts 0 and 1. The optional
    // parts are created before the base class applies the style, so they already exist at that
    // point.
    for (uint8_t slot = kProgressPartBack; slot < kProgressPartCount; ++slot) {
      // A part record carries an id when an element was read for it.
      if (parts_[slot].id_.id != 0) bar->CreatePart(slot);
    }
  }
  if (const int32_t result = StyleWidget::ApplyToWidget(widget); result < 0) return result;
  // SetAnimation refuses a time that is not above 0; the bar then keeps both its earlier time and
  // its earlier curve.
  if (bar == nullptr) return kWidgetOk;
  (void)bar->SetAnimation(anim_func_, anim_time_);
  bar->signal_anim_time_ = signal_anim_time_;
  // The period is read only when the signal's timer is made, so a running signal must be restarted
  // to take the new one.
  if (bar->signal_on()) bar->SetSignalAnim(true);
  bar->shadow_offset_ = Vector4(shadow_offset_[0], shadow_offset_[1], 0.0f, 0.0f);
  bar->shadow_margin_ = Vector4(shadow_margin_[0], shadow_margin_[1], 0.0f, 0.0f);
  // Must follow the two assignments above, since both layouts read the shadow offset and margin.
  // Updating bar 0 also places the bar shadow.
  bar->LayoutBaseShadow();
  bar->UpdateBar(0, false);
  // CreateGlow hides a new glow while glow_on_ is 0, so a bar that has the part is switched on
  // here.
  if (bar->WidgetBase::GetDrawObj(kProgressPartGlow) != nullptr) {
    bar->glow_on_ = 1;
    bar->WidgetBase::GetDrawObj(kProgressPartGlow)->SetVisible(true);
  }
  // Either shadow is enough to switch both on; SetShadowVisible passes over a missing one.
  if (bar->WidgetBase::GetDrawObj(kProgressPartBaseShadow) != nullptr ||
      bar->WidgetBase::GetDrawObj(kProgressPartBarShadow) != nullptr) {
    bar->SetShadowVisible(true);
  }
  return kWidgetOk;
}

// The reverse of ApplyToWidget for the timing and shadow values; only x and y of the shadow
// vectors are used.
int32_t StyleProgressbar::ReadFromWidget(WidgetBase* widget) {
  if (const int32_t result = StyleWidget::ReadFromWidget(widget); result < 0) return result;
  Progressbar* bar = Progressbar::From(widget);
  if (bar == nullptr) return kWidgetOk;
  anim_time_ = bar->animation_time();
  anim_func_ = bar->animation_curve();
  signal_anim_time_ = bar->signal_anim_time_;
  shadow_offset_[0] = bar->shadow_offset_.x;
  shadow_offset_[1] = bar->shadow_offset_.y;
  shadow_margin_[0] = bar->shadow_margin_.x;
  shadow_margin_[1] = bar->shadow_margin_.y;
  return kWidgetOk;
}

}  // namespace qel::widget
