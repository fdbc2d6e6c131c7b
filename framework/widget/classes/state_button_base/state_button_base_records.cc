/*
 * Carries the two-state button's settings between parameter lists and the live widget.
 * BuildParamList exposes the record's fields by key, Apply and ApplyToWidget push them into the
 * button, and IsBound and ReadFromWidget copy values back. Each step runs the base record first
 * and passes on its negative result, except that the style creates missing parts before its base
 * applies their records.
 */
#include "framework/widget/classes/state_button_base/state_button_base_records.h"

#include <algorithm>

#include "framework/widget/classes/button/button_layout_block.h"
#include "framework/widget/classes/state_button_base/state_button_base.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {

StateButtonBaseResource::StateButtonBaseResource() {
  string_refs_.push_back(SlotReference{"label", kStatePartLabel, {}});
}

int32_t StateButtonBaseResource::BuildParamList(uint32_t flags) {
  // Calls WidgetBaseResource directly, passing over the immediate base class, whose "enable" key
  // does not belong here.
  if (const int32_t result = WidgetBaseResource::BuildParamList(flags); result < 0) return result;
  if (params_ == nullptr) return kWidgetOk;
  params_->Add("tuck", &tuck_, kParamBool);
  return kWidgetOk;
}

int32_t StateButtonBaseResource::Apply() {
  if (const int32_t result = WidgetBaseResource::Apply(); result < 0) return result;
  // From answers null for a widget of another class, which is then left alone without an error.
  if (StateButtonBase* button = StateButtonBase::From(widget_)) button->set_tuck(tuck_ != 0);
  return kWidgetOk;
}

int32_t StateButtonBaseResource::IsBound() {
  if (const int32_t result = WidgetBaseResource::IsBound(); result < 0) return result;
  if (StateButtonBase* button = StateButtonBase::From(widget_)) tuck_ = button->tuck() ? 1 : 0;
  return kWidgetOk;
}

StyleStateButtonBase::StyleStateButtonBase() {
  AddDrawObjRecord("image_obj", &image_, kStatePartImage);
  AddDrawObjRecord("label_obj", &label_, kStatePartLabel);
  AddDrawObjRecord("highlight_obj", &highlight_, kStatePartHighlight);
  AddDrawObjRecord("glow_obj", &glow_, kStatePartGlow);
  layout_block_ = NewLayoutBlock();
}

StyleStateButtonBase::~StyleStateButtonBase() {
  // Gives back this record's own reference to the layout block.
  if (layout_block_ != nullptr) (void)layout_block_->Release();
}

int32_t StyleStateButtonBase::BuildParamList(uint32_t flags) {
  if (layout_block_ == nullptr) return kWidgetRefused;
  if (const int32_t result = StyleWidget::BuildParamList(flags); result < 0) return result;
  if (params_ == nullptr) return kWidgetOk;
  // The list receives the addresses of these fields, so it must not be used after the record is
  // gone.
  AddLayoutBlockKeys(params_.get(), &min_size_, margins_);
  params_->Add("frame_num", &frame_num_, kParamInt);
  params_->Add("frame_time", &frame_time_, kParamFloat);
  return kWidgetOk;
}

int32_t StyleStateButtonBase::ApplyToWidget(WidgetBase* widget) {
  StateButtonBase* button = StateButtonBase::From(widget);
  if (button != nullptr) {
    // The parts have to exist before StyleWidget applies the part records to them. The image is
    // not made here; that is left to the button's constructor.
    if (IsPresent(label_)) button->CreatePart(kStatePartLabel);
    if (IsPresent(highlight_)) button->CreatePart(kStatePartHighlight);
    if (IsPresent(glow_)) button->CreatePart(kStatePartGlow);
  }
  StoreLayoutBlock(layout_block_, min_size_, margins_);
  if (const int32_t result = StyleWidget::ApplyToWidget(widget); result < 0) return result;
  if (button == nullptr) return kWidgetOk;
  // At least 2 frames are kept, so the unchecked and checked frames, 0 and frame_num - 1, always
  // differ.
  button->set_frame_num(std::max(kStateButtonDefaultFrameNum, frame_num_));
  // Must follow set_frame_num, since ShowFrame derives the last frame from it. A duration of 0
  // shows the current state without animation.
  button->ShowFrame(button->checked(), 0.0f);
  // A time of 0 or less is stored as 0, so changes with the default duration then switch at once.
  button->set_frame_time(frame_time_ > 0.0f ? frame_time_ : 0.0f);
  button->SetLayoutRecord(layout_block_);
  if (IsPresent(glow_)) button->SetHighlightPart(kStatePartGlow);
  return kWidgetOk;
}

int32_t StyleStateButtonBase::ReadFromWidget(WidgetBase* widget) {
  if (const int32_t result = StyleWidget::ReadFromWidget(widget); result < 0) return result;
  if (StateButtonBase* button = StateButtonBase::From(widget)) {
    frame_num_ = button->frame_num();
    frame_time_ = button->frame_time();
  }
  return kWidgetOk;
}

SoundStateButtonBase::SoundStateButtonBase() {
  AddEntry("check", kStateButtonSoundCheck);
  AddEntry("uncheck", kStateButtonSoundUncheck);
}

}  // namespace qel::widget
