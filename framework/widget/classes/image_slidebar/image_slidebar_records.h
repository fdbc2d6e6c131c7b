// The image slide bar's records: its attribute record ("base_mode",
// "tex_mode" and the texture reference "texture_bar" for the bar), its
// style (the "base_obj" and "bar_obj" records, "anim_time" and
// "anim_func") and its sound table ("drag_begin" 0, "drag_end" 1). The
// step count and the chosen step are not set through records.
#pragma once

#include <cstdint>

#include "framework/widget/records/planeobj_resource.h"
#include "framework/widget/records/sound_table_resource.h"
#include "framework/widget/records/style_widget.h"
#include "framework/widget/records/widget_base_resource.h"

namespace qel::widget {

inline constexpr char kImageSlidebarBaseResourceTypeName[] = "image_slidebar_base";
inline constexpr char kStyleImageSlidebarTypeName[] = "style_image_slidebar";
inline constexpr char kSoundImageSlidebarTypeName[] = "sound_image_slidebar";

class ImageSlidebarBaseResource : public WidgetBaseResource {
 public:
  ImageSlidebarBaseResource();
  const char* GetTypeName() const override { return kImageSlidebarBaseResourceTypeName; }
  [[nodiscard]] int32_t BuildParamList(uint32_t flags) override;
  [[nodiscard]] int32_t Apply() override;
  [[nodiscard]] int32_t IsBound() override;

  int32_t base_mode_ = 1;
  int32_t tex_mode_ = 0;
};

class StyleImageSlidebar : public StyleWidget {
 public:
  StyleImageSlidebar();
  const char* GetTypeName() const override { return kStyleImageSlidebarTypeName; }
  [[nodiscard]] int32_t BuildParamList(uint32_t flags) override;
  [[nodiscard]] int32_t ApplyToWidget(WidgetBase* widget) override;
  [[nodiscard]] int32_t ReadFromWidget(WidgetBase* widget) override;

  PlaneobjResource base_;
  PlaneobjResource bar_;
  float anim_time_ = 150.0f;
  int32_t anim_func_ = 0;
};

class SoundImageSlidebar : public SoundTableResource {
 public:
  SoundImageSlidebar();
  const char* GetTypeName() const override { return kSoundImageSlidebarTypeName; }
};

}  // namespace qel::widget
