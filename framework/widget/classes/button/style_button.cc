#include "framework/widget/classes/button/style_button.h"

#include <algorithm>

#include "framework/drawobj/base/draw_obj.h"
#include "framework/widget/base/widget_base.h"
#include "framework/widget/classes/button/button.h"
#include "framework/widget/classes/button/button_layout_block.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {

StyleButton::StyleButton() {
  bg_.ResetDefaults();
  label_.ResetDefaults();
  highlight_.ResetDefaults();
  glow_.ResetDefaults();
  AddDrawObjRecord("bg_obj", &bg_, kButtonPartBackground);
  AddDrawObjRecord("label_obj", &label_, kButtonPartLabel);
  AddDrawObjRecord("highlight_obj", &highlight_, kButtonPartHighlight);
  AddDrawObjRecord("glow_obj", &glow_, kButtonPartGlow);
  layout_block_ = NewLayoutBlock();
}

StyleButton::~StyleButton() {
  if (layout_block_ != nullptr) (void)layout_block_->Release();
}

int32_t StyleButton::BuildParamList(uint32_t flags) {
  if (layout_block_ == nullptr) return kWidgetRefused;
  if (const int32_t result = StyleWidget::BuildParamList(flags); result < 0) return result;
  if (params_ == nullptr) return kWidgetOk;
  params_->Add("style_type", &style_type_, kParamInt);
  AddLayoutBlockKeys(params_.get(), &min_size_, margins_);
  params_->Add("frame_num", &frame_num_, kParamInt);
  params_->Add("frame_time", &frame_time_, kParamFloat);
  return kWidgetOk;
}

int32_t StyleButton::ApplyToWidget(WidgetBase* widget) {
  StoreLayoutBlock(layout_block_, min_size_, margins_);
  if (!IsDefined(bg_)) bg_.color_.w = 0.0f;
  if (!IsDefined(label_)) label_.color_.w = 0.0f;
  DrawObj* highlight =
      widget != nullptr ? widget->GetDrawObj(kButtonPartHighlight) : nullptr;
  if (!IsDefined(highlight_)) {
    highlight_.color_.w = 0.0f;
    if (highlight != nullptr) highlight->SetVisibleWithoutRedraw(false);
  } else if (highlight != nullptr) {
    highlight->SetVisible(true);
  }
  if (const int32_t result = StyleWidget::ApplyToWidget(widget); result < 0) return result;
  Button* button = Button::From(widget);
  if (button != nullptr) {
    button->SetStyleType(style_type_);
    button->SetLayoutRecord(layout_block_);
    button->SetHighlightPart(kButtonPartGlow);
    if (!IsDefined(glow_)) {
      button->SetHighlightPart(kNoHighlightPart);
      glow_.color_.w = 0.0f;
    }
    button->set_frame_count(std::max(0, frame_num_));
    button->PlayFrames(button->button_state() == kButtonPressed);
    button->set_frame_time(frame_time_ > 0.0f ? frame_time_ : 0.0f);
  }
  return kWidgetOk;
}

int32_t StyleButton::ReadFromWidget(WidgetBase* widget) {
  if (const int32_t result = StyleWidget::ReadFromWidget(widget); result < 0) return result;
  if (Button* button = Button::From(widget)) {
    style_type_ = button->style_type();
    frame_num_ = button->frame_count();
    frame_time_ = button->frame_time();
  }
  return kWidgetOk;
}

}  // namespace qel::widget
