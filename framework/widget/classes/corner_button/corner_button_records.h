// The corner button's records. Its attribute record is the button's
// ("enable", "label") with the texture reference "texture_corner" for the
// corner part; its layout record presets the top-left corner: "pos"
// (-480, 272), "size" (90, 90) and "align" (1, 2); its style adds the
// "corner_obj" record and "layout_type".
#pragma once

#include <cstdint>

#include "framework/widget/classes/button/style_button.h"
#include "framework/widget/classes/button_base/button_base_records.h"
#include "framework/widget/records/layout_hint.h"
#include "framework/widget/records/planeobj_resource.h"

namespace qel::widget {

inline constexpr char kCornerButtonBaseResourceTypeName[] = "corner_button_base";
inline constexpr char kLayoutCornerButtonTypeName[] = "layout_corner_button";
inline constexpr char kStyleCornerButtonTypeName[] = "style_corner_button";
inline constexpr char kHandlerCornerButtonTypeName[] = "handler_corner_button";

class CornerButtonBaseResource : public ButtonBaseBaseResource {
 public:
  CornerButtonBaseResource();
  const char* GetTypeName() const override { return kCornerButtonBaseResourceTypeName; }
};

class LayoutCornerButton : public LayoutHint {
 public:
  LayoutCornerButton();
  const char* GetTypeName() const override { return kLayoutCornerButtonTypeName; }
};

// An undefined corner record draws the corner fully transparent; with a
// widget the layout type is applied after the button's style.
class StyleCornerButton : public StyleButton {
 public:
  StyleCornerButton();
  const char* GetTypeName() const override { return kStyleCornerButtonTypeName; }
  [[nodiscard]] int32_t BuildParamList(uint32_t flags) override;
  [[nodiscard]] int32_t ApplyToWidget(WidgetBase* widget) override;
  [[nodiscard]] int32_t ReadFromWidget(WidgetBase* widget) override;

  PlaneobjResource corner_;
  int32_t layout_type_ = 0;
};

class HandlerCornerButton : public HandlerButtonBase {
 public:
  const char* GetTypeName() const override { return kHandlerCornerButtonTypeName; }
};

}  // namespace qel::widget
