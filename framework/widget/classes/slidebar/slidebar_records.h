// The slide bar's records: "slidebar_base" (touch mode, slider size and the
// three labels: child name, mode, place mode and margin each),
// "style_slidebar" (the four part records and the animation of slider
// moves) and the sound table "sound_slidebar" ("drag_begin" 0,
// "drag_end" 1).
#pragma once

#include <cstdint>

#include "framework/resource/resource_id.h"
#include "framework/widget/classes/slidebar/slidebar.h"
#include "framework/widget/records/planeobj_resource.h"
#include "framework/widget/records/sound_table_resource.h"
#include "framework/widget/records/style_widget.h"
#include "framework/widget/records/widget_base_resource.h"

namespace qel::widget {

inline constexpr char kSlidebarBaseResourceTypeName[] = "slidebar_base";
inline constexpr char kStyleSlidebarTypeName[] = "style_slidebar";
inline constexpr char kSoundSlidebarTypeName[] = "sound_slidebar";
inline constexpr int32_t kSlidebarStyleParts = 4;

class SlidebarBaseResource : public WidgetBaseResource {
 public:
  SlidebarBaseResource();

  const char* GetTypeName() const override { return kSlidebarBaseResourceTypeName; }
  // The base's answer when negative; then the touch mode, the slider size,
  // each label's mode, place mode and margin, and the labels found among
  // the children by name.
  [[nodiscard]] int32_t Apply() override;
  [[nodiscard]] int32_t IsBound() override;
  [[nodiscard]] int32_t BuildParamList(uint32_t flags) override;

  int32_t touch_mode_ = 0;
  float slider_size_[3] = {0.0f, 0.0f, 0.0f};
  ResourceId labels_[kSlidebarLabelCount];
  int32_t label_modes_[kSlidebarLabelCount] = {0, 0, 0};
  int32_t label_pos_modes_[kSlidebarLabelCount] = {0, 0, 0};
  float label_margins_[kSlidebarLabelCount] = {kSlidebarLabelMargin, kSlidebarLabelMargin,
                                               kSlidebarLabelMargin};
};

class StyleSlidebar : public StyleWidget {
 public:
  StyleSlidebar();

  const char* GetTypeName() const override { return kStyleSlidebarTypeName; }
  [[nodiscard]] int32_t BuildParamList(uint32_t flags) override;
  // Makes the bar fill and the slider glow when the style defines them,
  // applies the generic style, then the animation.
  [[nodiscard]] int32_t ApplyToWidget(WidgetBase* widget) override;
  [[nodiscard]] int32_t ReadFromWidget(WidgetBase* widget) override;

  PlaneobjResource parts_[kSlidebarStyleParts];
  float anim_time_ = 150.0f;
  int32_t anim_func_ = 0;
};

class SoundSlidebar : public SoundTableResource {
 public:
  SoundSlidebar();
  const char* GetTypeName() const override { return kSoundSlidebarTypeName; }
};

}  // namespace qel::widget
