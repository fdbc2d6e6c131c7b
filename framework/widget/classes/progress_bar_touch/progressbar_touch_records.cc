#include "framework/widget/classes/progress_bar_touch/progressbar_touch_records.h"

#include "framework/widget/classes/progress_bar_touch/progressbar_touch.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {

ProgressbarTouchBaseResource::ProgressbarTouchBaseResource() {
  texture_refs_.push_back(SlotReference{"texture_slider", kProgressPartSlider, {}});
}

int32_t ProgressbarTouchBaseResource::BuildParamList(uint32_t flags) {
  if (const int32_t result = ProgressbarBaseResource::BuildParamList(flags); result < 0) {
    return result;
  }
  if (params_ == nullptr) return kWidgetOk;
  params_->Add("slider_mode", &slider_mode_, kParamInt);
  params_->Add("slider_size", &slider_size_, kParamFloat3);
  params_->Add("w_label_slider", &slider_label_, kParamHashId2);
  params_->Add("label_slider_mode", &slider_label_mode_, kParamInt);
  params_->Add("label_slider_pos_mode", &slider_label_pos_mode_, kParamInt);
  params_->Add("label_slider_margin", &slider_label_margin_, kParamFloat);
  return kWidgetOk;
}

int32_t ProgressbarTouchBaseResource::Apply() {
  if (const int32_t result = ProgressbarBaseResource::Apply(); result < 0) return result;
  ProgressbarTouch* bar = ProgressbarTouch::From(widget_);
  if (bar == nullptr) return kWidgetOk;
  (void)bar->SetSliderMode(slider_mode_);
  (void)bar->SetPartSize(Vector4(slider_size_.x, slider_size_.y, slider_size_.z, 0.0f),
                         kProgressPartSlider);
  (void)bar->SetSliderLabelMode(slider_label_mode_);
  (void)bar->SetSliderLabelPosMode(slider_label_pos_mode_);
  (void)bar->SetSliderLabelMargin(slider_label_margin_);
  if (slider_label_.id != 0) {
    if (WidgetBase* label = bar->FindChild(slider_label_, 0)) {
      (void)bar->SetSliderLabelWidget(label);
    }
  }
  return kWidgetOk;
}

int32_t ProgressbarTouchBaseResource::IsBound() {
  if (const int32_t result = ProgressbarBaseResource::IsBound(); result < 0) return result;
  ProgressbarTouch* bar = ProgressbarTouch::From(widget_);
  if (bar == nullptr) return kWidgetOk;
  slider_mode_ = bar->GetSliderMode();
  Vector4 size;
  if (bar->GetPartSize(&size, kProgressPartSlider) == kWidgetOk) slider_size_ = size;
  slider_label_mode_ = bar->GetSliderLabelMode();
  slider_label_pos_mode_ = bar->GetSliderLabelPosMode();
  slider_label_margin_ = bar->GetSliderLabelMargin();
  return kWidgetOk;
}

StyleProgressbarTouch::StyleProgressbarTouch() {
  AddDrawObjRecord("slider_obj", &slider_, kProgressPartSlider);
  AddDrawObjRecord("slider_glow_obj", &slider_glow_, kProgressPartSliderGlow);
}

int32_t StyleProgressbarTouch::ApplyToWidget(WidgetBase* widget) {
  // A part record carries an id when an element was read for it.
  if (slider_glow_.id_.id != 0) {
    if (ProgressbarTouch* bar = ProgressbarTouch::From(widget)) bar->CreateSliderGlow();
  }
  return StyleProgressbar::ApplyToWidget(widget);
}

SoundProgressbarTouch::SoundProgressbarTouch() {
  AddEntry("drag_begin", kTouchBarSoundBegin);
  AddEntry("drag_end", kTouchBarSoundEnd);
}

}  // namespace qel::widget
