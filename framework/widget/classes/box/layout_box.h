// LayoutBox ("layout_box"): the box's layout record, the layout hint's keys
// (adjust (2, 2, 2) and origin (0, 0, 0) by default) and the box's own.
// Its defaults are the box's defaults, and a key the element leaves out
// applies its default like any other value.
#pragma once

#include <cstdint>

#include "framework/widget/classes/box/box_layout_params.h"
#include "framework/widget/records/layout_hint.h"

namespace qel::widget {

inline constexpr char kLayoutBoxTypeName[] = "layout_box";

class LayoutBox : public LayoutHint {
 public:
  LayoutBox();

  const char* GetTypeName() const override { return kLayoutBoxTypeName; }
  // After the hint: the layout type, the parameters, then per axis the
  // child-size mode and size. -1 without a widget; nothing more for a
  // widget that is no box.
  [[nodiscard]] int32_t Apply() override;
  // Reads every field back from the box.
  [[nodiscard]] int32_t IsBound() override;
  [[nodiscard]] int32_t BuildParamList(uint32_t flags) override;

  int32_t layout_type_ = 0;
  BoxLayoutParams box_params_;
  int32_t children_adjust_x_ = 0;
  int32_t children_adjust_y_ = 0;
  float children_width_ = 0.0f;
  float children_height_ = 0.0f;
};

}  // namespace qel::widget
