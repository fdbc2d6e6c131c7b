// ImageButton ("image_button"): a button that shows an image beside,
// above, below or behind its label. Two parts join the button's: the image
// (slot id 3) and an image back (slot id 2) under it that mirrors the
// image's size and position. Both keep their own size, so that image,
// image back and label make up the content a fitting button grows to.
//
// One layout type per axis chooses the arrangement: 0 image and label
// centred on each other, 1 the image first in reading order (left, top),
// 2 the image last (right, bottom); any other value counts as 0. The image
// margin separates image and label under types 1 and 2. On a fixed axis
// (adjust mode 0 or 1) the parts share the inner size (the button less its
// margins); on a content axis (2 or 3) the label takes its text's size.
#pragma once

#include <cstdint>

#include "framework/graphics/surface/surface.h"
#include "framework/runtime/memory/ref_counted.h"
#include "framework/widget/classes/button/button.h"

namespace qel::widget {

inline constexpr char kImageButtonTypeName[] = "image_button";

enum ImageButtonPart : uint8_t {
  kImageButtonPartBack = 2,
  kImageButtonPartImage = 3,
};

class ImageButton : public WidgetClass<ImageButton, Button> {
 public:
  ImageButton(WidgetBase* parent, int32_t creation_flags);
  ~ImageButton() override;

  static const char* StaticTypeName() { return kImageButtonTypeName; }
  static const WidgetClassDescription& Description();

  // Keeps a counted reference to the image's or back's texture, then sets
  // it as the button base does.
  int32_t SetDrawObjSurface(Surface* surface, uint8_t slot_id, uint8_t index) override;  // 60
  // The image's texture 0.
  int32_t SetSurface(Surface* surface) override;  // 61
  void CreatePart(uint8_t slot_id) override;      // 77
  // Lays out image, image back and label; 1.
  int32_t LayoutLabel() override { return LayoutContent(); }  // 79
  int32_t LayoutContent();

  int32_t layout_type_x() const { return layout_type_x_; }
  int32_t layout_type_y() const { return layout_type_y_; }
  float image_margin() const { return image_margin_; }
  void set_layout_types(int32_t x, int32_t y) {
    layout_type_x_ = x;
    layout_type_y_ = y;
  }
  void set_image_margin(float margin) { image_margin_ = margin; }
  Surface* image_texture() const { return image_texture_.Get(); }
  Surface* back_texture() const { return back_texture_.Get(); }

 private:
  int32_t layout_type_x_ = 0;
  int32_t layout_type_y_ = 0;
  RefPtr<Surface> image_texture_;
  RefPtr<Surface> back_texture_;
  float image_margin_ = 0.0f;
};

}  // namespace qel::widget
