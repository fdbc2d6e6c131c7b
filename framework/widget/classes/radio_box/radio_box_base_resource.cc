/*
 * Carries the slider's name between the attribute record and the box: BuildParamList registers the
 * field, Apply hands it to the box, and IsBound copies the current slider back. Each runs the base
 * first and returns its negative result before doing its own part.
 */
#include "framework/widget/classes/radio_box/radio_box_base_resource.h"

#include "framework/widget/classes/radio_box/radio_box.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {

int32_t RadioBoxBaseResource::BuildParamList(uint32_t flags) {
  if (const int32_t result = WidgetBaseResource::BuildParamList(flags); result < 0) return result;
  if (params_ == nullptr) return kWidgetOk;
  params_->Add("w_slider", &w_slider_, kParamHashId2);
  return kWidgetOk;
}

int32_t RadioBoxBaseResource::Apply() {
  if (const int32_t result = WidgetBaseResource::Apply(); result < 0) return result;
  RadioBox* box = RadioBox::From(widget_);
  // An id of 0 means no slider was named, and the box keeps what it has.
  if (box == nullptr || w_slider_.id == 0) return kWidgetOk;
  if (WidgetBase* slider = box->FindChild(w_slider_, 0)) {
    box->SetSlider(slider);
  } else {
    box->SetPendingSlider(w_slider_);
  }
  return kWidgetOk;
}

int32_t RadioBoxBaseResource::IsBound() {
  if (const int32_t result = WidgetBaseResource::IsBound(); result < 0) return result;
  RadioBox* box = RadioBox::From(widget_);
  // Without a slider the field keeps its earlier value.
  if (box == nullptr || box->slider() == nullptr) return kWidgetOk;
  w_slider_.name = box->slider()->id_.name;
  w_slider_.id = box->slider()->id_.id;
  return kWidgetOk;
}

}  // namespace qel::widget
