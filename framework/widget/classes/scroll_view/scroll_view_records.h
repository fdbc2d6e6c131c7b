// The scroll view's records: its attribute record (typed "scroll_view_base"
// over "scroll_view_base_base", with "auto_snap") and its style
// ("style_scroll_view": the view-box limits and "auto_bound"). Their
// defaults are values: an element that leaves a key out applies the
// default.
#pragma once

#include <cstdint>

#include "framework/runtime/maths/vector2.h"
#include "framework/runtime/maths/vector4.h"
#include "framework/widget/classes/scroll_view/scroll_view.h"
#include "framework/widget/classes/scroll_view_base/scroll_view_base_records.h"

namespace qel::widget {

inline constexpr char kScrollViewBaseResourceTypeName[] = "scroll_view_base";
inline constexpr char kStyleScrollViewTypeName[] = "style_scroll_view";

class ScrollViewBaseResource : public ScrollViewBaseBaseResource {
 public:
  const char* GetTypeName() const override { return kScrollViewBaseResourceTypeName; }
  [[nodiscard]] int32_t BuildParamList(uint32_t flags) override;
  [[nodiscard]] int32_t Apply() override;
  [[nodiscard]] int32_t IsBound() override;

  int32_t auto_snap = 0;
};

class StyleScrollView : public StyleScrollViewBase {
 public:
  const char* GetTypeName() const override { return kStyleScrollViewTypeName; }
  [[nodiscard]] int32_t BuildParamList(uint32_t flags) override;
  [[nodiscard]] int32_t ApplyToWidget(WidgetBase* widget) override;
  [[nodiscard]] int32_t ReadFromWidget(WidgetBase* widget) override;

  Vector2 min_view_size;
  Vector2 max_view_size{kScrollViewMaxSize, kScrollViewMaxSize};
  Vector4 manual_view_box{};
  int32_t auto_bound = 1;
};

}  // namespace qel::widget
