/*
 * Owns the style's reference to the shared layout block and links the parameter keys to the plain
 * fields copied into it.
 */
#include "framework/widget/classes/button/button_style_keys.h"

#include "framework/widget/classes/button/button_layout_block.h"

namespace qel::widget {

ButtonStyleKeys::ButtonStyleKeys() { layout_block_ = NewLayoutBlock(); }

ButtonStyleKeys::~ButtonStyleKeys() {
  // This drops the style's own reference; buttons that hold theirs keep the block alive.
  if (layout_block_ != nullptr) (void)layout_block_->Release();
}

void ButtonStyleKeys::AddKeys(ParamList* params) {
  params->Add("style_type", &style_type_, kParamInt);
  AddLayoutBlockKeys(params, &min_size_, margins_);
  params->Add("frame_num", &frame_num_, kParamInt);
  params->Add("frame_time", &frame_time_, kParamFloat);
}

void ButtonStyleKeys::FillLayoutBlock() { StoreLayoutBlock(layout_block_, min_size_, margins_); }

}  // namespace qel::widget
