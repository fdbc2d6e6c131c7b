// The progress bar's records: "progressbar_base", the attribute record
// (bar mode, label widget, label modes and margin, the signal, and the
// textures of both bars), and "style_progressbar" (the seven part records,
// the animation of bar movements, the signal's period and the shadows).
#pragma once

#include <cstdint>

#include "framework/resource/resource_id.h"
#include "framework/runtime/maths/vector4.h"
#include "framework/widget/records/planeobj_resource.h"
#include "framework/widget/records/style_widget.h"
#include "framework/widget/records/widget_base_resource.h"

namespace qel::widget {

inline constexpr char kProgressbarBaseResourceTypeName[] = "progressbar_base";
inline constexpr char kStyleProgressbarTypeName[] = "style_progressbar";

class ProgressbarBaseResource : public WidgetBaseResource {
 public:
  ProgressbarBaseResource();

  const char* GetTypeName() const override { return kProgressbarBaseResourceTypeName; }
  // The base's answer when negative; then the bar mode, label mode, label
  // position mode, label margin, signal and label widget, whose setters'
  // answers are ignored.
  [[nodiscard]] int32_t Apply() override;
  // Reads the widget back (not the label's name).
  [[nodiscard]] int32_t IsBound() override;
  [[nodiscard]] int32_t BuildParamList(uint32_t flags) override;

  int32_t bar_mode_ = 0;
  ResourceId label_;
  int32_t label_mode_ = 0;
  int32_t label_pos_mode_ = 0;
  float label_margin_ = 5.0f;
  uint8_t signal_anim_ = 0;
};

class StyleProgressbar : public StyleWidget {
 public:
  StyleProgressbar();

  const char* GetTypeName() const override { return kStyleProgressbarTypeName; }
  [[nodiscard]] int32_t BuildParamList(uint32_t flags) override;
  // Makes the parts the style defines, applies the generic style, then the
  // animation, the signal period, the shadows and the glow.
  [[nodiscard]] int32_t ApplyToWidget(WidgetBase* widget) override;
  [[nodiscard]] int32_t ReadFromWidget(WidgetBase* widget) override;

  PlaneobjResource parts_[7];
  float anim_time_ = 150.0f;
  int32_t anim_func_ = 0;
  float signal_anim_time_ = 300.0f;
  float shadow_offset_[2] = {0.0f, 0.0f};
  float shadow_margin_[2] = {0.0f, 0.0f};
};

}  // namespace qel::widget
