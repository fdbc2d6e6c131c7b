// The scroll bar's records: "scrollbar_base", the attribute record (scroll
// type, slider size and the slider's texture), and "style_scrollbar" (the
// four part records, the minimum slider length and the animation of slider
// moves).
#pragma once

#include <cstdint>

#include "framework/widget/records/planeobj_resource.h"
#include "framework/widget/records/style_widget.h"
#include "framework/widget/records/widget_base_resource.h"

namespace qel::widget {

inline constexpr char kScrollbarBaseResourceTypeName[] = "scrollbar_base";
inline constexpr char kStyleScrollbarTypeName[] = "style_scrollbar";
inline constexpr int32_t kScrollbarStyleParts = 4;

class ScrollbarBaseResource : public WidgetBaseResource {
 public:
  ScrollbarBaseResource();

  const char* GetTypeName() const override { return kScrollbarBaseResourceTypeName; }
  // The base's answer when negative; then the scroll type and the slider
  // size (fourth component 0), whose setters' answers are ignored.
  [[nodiscard]] int32_t Apply() override;
  [[nodiscard]] int32_t IsBound() override;
  [[nodiscard]] int32_t BuildParamList(uint32_t flags) override;

  int32_t scroll_type_ = 0;
  float slider_size_[3] = {0.0f, 0.0f, 0.0f};
};

class StyleScrollbar : public StyleWidget {
 public:
  StyleScrollbar();

  const char* GetTypeName() const override { return kStyleScrollbarTypeName; }
  [[nodiscard]] int32_t BuildParamList(uint32_t flags) override;
  // Makes the jet tail and the slider glow when the style defines them,
  // applies the generic style (each part record to its part), then the
  // minimum slider length and the animation.
  [[nodiscard]] int32_t ApplyToWidget(WidgetBase* widget) override;
  [[nodiscard]] int32_t ReadFromWidget(WidgetBase* widget) override;

  PlaneobjResource parts_[kScrollbarStyleParts];
  float min_size_ = 0.0f;
  float anim_time_ = 150.0f;
  int32_t anim_func_ = 0;
};

}  // namespace qel::widget
