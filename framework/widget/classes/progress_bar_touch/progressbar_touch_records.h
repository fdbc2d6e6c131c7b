// The touch progress bar's records. The attribute record adds the slider's
// keys to the progress bar's: "slider_mode", "slider_size" (the slider's
// size), "w_label_slider" (a child named as the slider label),
// "label_slider_mode", "label_slider_pos_mode", "label_slider_margin", and
// the texture reference "texture_slider". The style adds the "slider_obj"
// and "slider_glow_obj" records (a style with a glow record gives the
// slider its glow); the sound table names "drag_begin" (0) and "drag_end"
// (1).
#pragma once

#include <cstdint>

#include "framework/runtime/maths/vector4.h"
#include "framework/widget/classes/progress_bar/progressbar_records.h"
#include "framework/widget/records/sound_table_resource.h"

namespace qel::widget {

inline constexpr char kProgressbarTouchBaseResourceTypeName[] = "progressbar_touch_base";
inline constexpr char kStyleProgressbarTouchTypeName[] = "style_progressbar_touch";
inline constexpr char kSoundProgressbarTouchTypeName[] = "sound_progressbar_touch";

class ProgressbarTouchBaseResource : public ProgressbarBaseResource {
 public:
  ProgressbarTouchBaseResource();
  const char* GetTypeName() const override { return kProgressbarTouchBaseResourceTypeName; }
  [[nodiscard]] int32_t BuildParamList(uint32_t flags) override;
  // The bar's keys first (a negative answer stops), then slider mode,
  // slider size, slider label mode, position mode, margin and widget.
  [[nodiscard]] int32_t Apply() override;
  [[nodiscard]] int32_t IsBound() override;

  int32_t slider_mode_ = 0;
  Vector4 slider_size_{};
  ResourceId slider_label_;
  int32_t slider_label_mode_ = 0;
  int32_t slider_label_pos_mode_ = 0;
  float slider_label_margin_ = 5.0f;
};

class StyleProgressbarTouch : public StyleProgressbar {
 public:
  StyleProgressbarTouch();
  const char* GetTypeName() const override { return kStyleProgressbarTouchTypeName; }
  [[nodiscard]] int32_t ApplyToWidget(WidgetBase* widget) override;

  PlaneobjResource slider_;
  PlaneobjResource slider_glow_;
};

class SoundProgressbarTouch : public SoundTableResource {
 public:
  SoundProgressbarTouch();
  const char* GetTypeName() const override { return kSoundProgressbarTouchTypeName; }
};

}  // namespace qel::widget
