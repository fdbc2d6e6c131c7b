// StyleButton ("style_button"): the button's style. Four part records in
// slot-id order ("bg_obj", "label_obj", "highlight_obj", "glow_obj"), each
// reset to colour (1, 1, 1, 1) and blend mode 1, the style type, the frame
// strip of the background and a counted layout block (minimum size and
// label margins) that every button of the style shares.
//
// A part record counts as defined when an element was read for it. An
// undefined background or label is drawn fully transparent, an undefined
// highlight plane is hidden, and without a glow record the button has no
// highlight part at all.
#pragma once

#include <cstdint>

#include "framework/runtime/maths/vector4.h"
#include "framework/widget/layout/layout_record.h"
#include "framework/widget/records/planeobj_resource.h"
#include "framework/widget/records/style_widget.h"
#include "framework/widget/records/textobj_resource.h"

namespace qel::widget {

inline constexpr char kStyleButtonTypeName[] = "style_button";

class StyleButton : public StyleWidget {
 public:
  StyleButton();
  ~StyleButton() override;

  const char* GetTypeName() const override { return kStyleButtonTypeName; }
  // -1 without the layout block.
  [[nodiscard]] int32_t BuildParamList(uint32_t flags) override;
  [[nodiscard]] int32_t ApplyToWidget(WidgetBase* widget) override;
  [[nodiscard]] int32_t ReadFromWidget(WidgetBase* widget) override;

  static bool IsDefined(const DrawobjResource& record) { return record.id_.id != 0; }

  PlaneobjResource bg_;
  TextobjResource label_;
  PlaneobjResource highlight_;
  PlaneobjResource glow_;
  LayoutRecord* layout_block_ = nullptr;  // counted; null when it could not be made
  int32_t style_type_ = 1;
  int32_t frame_num_ = 0;
  float frame_time_ = 0.0f;
  // The layout block's fields as the parameter list reads them.
  Vector4 min_size_{};
  float margins_[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // top, bottom, left, right
};

}  // namespace qel::widget
