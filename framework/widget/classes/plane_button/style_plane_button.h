// StylePlaneButton ("style_plane_button"): the plane button's style. Two
// part records ("image_obj" for slot id 0, "glow_obj" for slot id 1), each
// reset to colour (1, 1, 1, 1) and blend mode 1, and the keys of the
// button's style (style type, layout block, frame strip). An undefined
// image is drawn fully transparent; without a glow record the button has
// no highlight part and presses animate nothing.
#pragma once

#include <cstdint>

#include "framework/widget/classes/button/button_style_keys.h"
#include "framework/widget/records/planeobj_resource.h"
#include "framework/widget/records/style_widget.h"

namespace qel::widget {

inline constexpr char kStylePlaneButtonTypeName[] = "style_plane_button";

class StylePlaneButton : public StyleWidget, public ButtonStyleKeys {
 public:
  StylePlaneButton();

  const char* GetTypeName() const override { return kStylePlaneButtonTypeName; }
  // -1 without the layout block.
  [[nodiscard]] int32_t BuildParamList(uint32_t flags) override;
  [[nodiscard]] int32_t ApplyToWidget(WidgetBase* widget) override;
  [[nodiscard]] int32_t ReadFromWidget(WidgetBase* widget) override;

  PlaneobjResource image_;
  PlaneobjResource glow_;
};

}  // namespace qel::widget
