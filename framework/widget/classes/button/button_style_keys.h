// The keys the styles of the self-sizing buttons share: the style type,
// the frame strip and a counted layout block (minimum size and margins)
// that every button of the style holds a reference to. The block's fields
// are read into plain values and written into the block when the style is
// applied.
#pragma once

#include <algorithm>
#include <cstdint>

#include "framework/runtime/maths/vector4.h"
#include "framework/widget/classes/button_base/button_base.h"
#include "framework/widget/layout/layout_record.h"
#include "framework/widget/records/drawobj_resource.h"
#include "framework/widget/records/param_list.h"

namespace qel::widget {

class ButtonStyleKeys {
 public:
  ButtonStyleKeys();
  ~ButtonStyleKeys();
  ButtonStyleKeys(const ButtonStyleKeys&) = delete;
  ButtonStyleKeys& operator=(const ButtonStyleKeys&) = delete;

  static bool IsDefined(const DrawobjResource& record) { return record.id_.id != 0; }

  // "style_type", "adjust_min_size", the four margins, "frame_num" and
  // "frame_time".
  void AddKeys(ParamList* params);
  // The minimum size and margins into the block.
  void FillLayoutBlock();

  // What the style does to a button of either kind once its parts took
  // their records: style type, layout block, frame strip (restarted in the
  // direction of the current press with the frame time in force before),
  // and the glow part as the highlight part when its record is defined.
  template <class AnyButton>
  void ApplyTo(AnyButton* button, DrawobjResource* glow, int32_t glow_slot) {
    button->SetStyleType(style_type_);
    button->SetLayoutRecord(layout_block_);
    button->set_frame_count(std::max(0, frame_num_));
    button->PlayFrames(button->button_state() == kButtonPressed);
    button->set_frame_time(frame_time_ > 0.0f ? frame_time_ : 0.0f);
    button->SetHighlightPart(glow_slot);
    if (!IsDefined(*glow)) {
      button->SetHighlightPart(kNoHighlightPart);
      glow->color_.w = 0.0f;
    }
  }
  template <class AnyButton>
  void ReadFrom(AnyButton* button) {
    style_type_ = button->style_type();
    frame_num_ = button->frame_count();
    frame_time_ = button->frame_time();
  }

  LayoutRecord* layout_block_ = nullptr;  // counted; null when it could not be made
  int32_t style_type_ = 1;
  int32_t frame_num_ = 0;
  float frame_time_ = 0.0f;
  // The layout block's fields as the parameter list reads them.
  Vector4 min_size_{};
  float margins_[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // top, bottom, left, right
};

}  // namespace qel::widget
