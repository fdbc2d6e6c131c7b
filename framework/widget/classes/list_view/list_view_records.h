// The list view's records: its attribute record ("list_view_base", the
// scroll view base's keys and none of its own) and its style
// ("style_list_view": the scroll view base's keys, then "view_margin" and
// "cell_size_initial_default").
#pragma once

#include <cstdint>

#include "framework/runtime/maths/vector2.h"
#include "framework/runtime/maths/vector4.h"
#include "framework/widget/classes/scroll_view_base/scroll_view_base_records.h"

namespace qel::widget {

inline constexpr char kListViewBaseResourceTypeName[] = "list_view_base";
inline constexpr char kStyleListViewTypeName[] = "style_list_view";

class ListViewBaseResource : public ScrollViewBaseBaseResource {
 public:
  const char* GetTypeName() const override { return kListViewBaseResourceTypeName; }
};

class StyleListView : public StyleScrollViewBase {
 public:
  StyleListView();
  const char* GetTypeName() const override { return kStyleListViewTypeName; }
  [[nodiscard]] int32_t BuildParamList(uint32_t flags) override;
  // The cell size is raised to at least 1 in every lane, as the list's own
  // cell-size setter does: a zero height would make every item of a new
  // section fall on one row and divide by zero in the visible-range search.
  [[nodiscard]] int32_t ApplyToWidget(WidgetBase* widget) override;
  [[nodiscard]] int32_t ReadFromWidget(WidgetBase* widget) override;

  Vector2 view_margin;
  Vector4 cell_size_initial_default;
};

}  // namespace qel::widget
