// The image button's records: the button's attribute record with the
// texture references "texture_image" (slot id 3) and "texture_image_back"
// (slot id 2), and its style, which adds the "image_obj" and
// "image_back_obj" records and the keys "layout_type_x", "layout_type_y"
// and "image_margin". Applying the style also fetches each image record's
// "texture0" from the record's resource and sets it on the image and the
// image back.
#pragma once

#include <cstdint>

#include "framework/widget/classes/button/style_button.h"
#include "framework/widget/classes/button_base/button_base_records.h"
#include "framework/widget/records/planeobj_resource.h"

namespace qel::widget {

inline constexpr char kImageButtonBaseResourceTypeName[] = "image_button_base";
inline constexpr char kStyleImageButtonTypeName[] = "style_image_button";
inline constexpr char kHandlerImageButtonTypeName[] = "handler_image_button";

class ImageButtonBaseResource : public ButtonBaseBaseResource {
 public:
  ImageButtonBaseResource();
  const char* GetTypeName() const override { return kImageButtonBaseResourceTypeName; }
};

class StyleImageButton : public StyleButton {
 public:
  StyleImageButton();
  const char* GetTypeName() const override { return kStyleImageButtonTypeName; }
  [[nodiscard]] int32_t BuildParamList(uint32_t flags) override;
  [[nodiscard]] int32_t ApplyToWidget(WidgetBase* widget) override;
  [[nodiscard]] int32_t ReadFromWidget(WidgetBase* widget) override;

  PlaneobjResource image_;
  PlaneobjResource image_back_;
  int32_t layout_type_x_ = 0;
  int32_t layout_type_y_ = 0;
  float image_margin_ = 0.0f;
};

class HandlerImageButton : public HandlerButtonBase {
 public:
  const char* GetTypeName() const override { return kHandlerImageButtonTypeName; }
};

}  // namespace qel::widget
