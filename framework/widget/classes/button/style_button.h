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

#include "framework/widget/classes/button/button_style_keys.h"
#include "framework/widget/records/planeobj_resource.h"
#include "framework/widget/records/style_widget.h"
#include "framework/widget/records/textobj_resource.h"

namespace qel::widget {

inline constexpr char kStyleButtonTypeName[] = "style_button";

class StyleButton : public StyleWidget, public ButtonStyleKeys {
 public:
  StyleButton();

  const char* GetTypeName() const override { return kStyleButtonTypeName; }
  // -1 without the layout block.
  [[nodiscard]] int32_t BuildParamList(uint32_t flags) override;
  [[nodiscard]] int32_t ApplyToWidget(WidgetBase* widget) override;
  [[nodiscard]] int32_t ReadFromWidget(WidgetBase* widget) override;

  using ButtonStyleKeys::IsDefined;

  PlaneobjResource bg_;
  TextobjResource label_;
  PlaneobjResource highlight_;
  PlaneobjResource glow_;
};

}  // namespace qel::widget
