// The scroll view base's records: its attribute record
// ("scroll_view_base_base"), its style ("style_scroll_view_base": the
// background plane record and the two bar margins) and its sound table
// ("sound_scroll_view_base": "press" and "snapped"). Derived classes build
// their records on these.
#pragma once

#include <cstdint>

#include "framework/resource/resource_id.h"
#include "framework/runtime/maths/vector4.h"
#include "framework/widget/records/planeobj_resource.h"
#include "framework/widget/records/sound_table_resource.h"
#include "framework/widget/records/style_widget.h"
#include "framework/widget/records/widget_base_resource.h"

namespace qel::widget {

inline constexpr char kScrollViewBaseBaseResourceTypeName[] = "scroll_view_base_base";
inline constexpr char kStyleScrollViewBaseTypeName[] = "style_scroll_view_base";
inline constexpr char kSoundScrollViewBaseTypeName[] = "sound_scroll_view_base";

class ScrollViewBaseBaseResource : public WidgetBaseResource {
 public:
  const char* GetTypeName() const override { return kScrollViewBaseBaseResourceTypeName; }
  [[nodiscard]] int32_t BuildParamList(uint32_t flags) override;
  [[nodiscard]] int32_t Apply() override;
  // Reads the view back; snap_anim_time is not read.
  [[nodiscard]] int32_t IsBound() override;

  float snap_power = 25.0f;
  float snap_anim_time = 200.0f;
  uint8_t edit_auto_transition_mode = 0;
  float sbar_fadeout_time = 200.0f;
  int32_t default_dir = 0;
  ResourceId w_sbar_v;
  ResourceId w_sbar_h;
};

class StyleScrollViewBase : public StyleWidget {
 public:
  StyleScrollViewBase();
  const char* GetTypeName() const override { return kStyleScrollViewBaseTypeName; }
  [[nodiscard]] int32_t BuildParamList(uint32_t flags) override;
  [[nodiscard]] int32_t ApplyToWidget(WidgetBase* widget) override;
  [[nodiscard]] int32_t ReadFromWidget(WidgetBase* widget) override;

  PlaneobjResource bg_obj_;
  Vector4 sbar_v_margin{6.0f, 6.0f, 8.0f, 0.0f};
  Vector4 sbar_h_margin{6.0f, 6.0f, 8.0f, 0.0f};
};

class SoundScrollViewBase : public SoundTableResource {
 public:
  SoundScrollViewBase();
  const char* GetTypeName() const override { return kSoundScrollViewBaseTypeName; }
};

}  // namespace qel::widget
