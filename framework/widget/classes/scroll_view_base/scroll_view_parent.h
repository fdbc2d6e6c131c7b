// ScrollViewParent ("scroll_view_parent"): the content container of a
// scroll view, its only content child. The view scrolls by moving it. It
// draws the view's overscroll stretch: before it is drawn it scales itself
// and shifts its world matrix by the stretch, and the next input pass puts
// the scale back, so the stretch never changes the layout position. It
// tells its view of every child inserted or removed.
#pragma once

#include <cstdint>

#include "framework/widget/base/widget_base.h"
#include "framework/widget/classes/class_pattern/widget_class.h"
#include "framework/widget/classes/scroll_view_base/scroll_view_slots.h"

namespace qel::widget {

class ScrollViewBase;

inline constexpr char kScrollViewParentTypeName[] = "scroll_view_parent";

class ScrollViewParent final : public WidgetClass<ScrollViewParent, WidgetBase> {
 public:
  ScrollViewParent(ScrollViewBase* view, int32_t creation_flags);

  static const char* StaticTypeName() { return kScrollViewParentTypeName; }
  int32_t RemoveChild(WidgetBase* child) override;                   // 31
  void InsertChild(WidgetBase* child, WidgetBase* sibling) override; // 32
  void OnMatrixHandOver() override;                                  // 42: pre-draw

  // From the view's stretch: stores offset and scale.
  void SetStretch(const Vector4& offset, const Vector4& scale) { stretch_.Set(offset, scale); }
  // From the pass listener: undoes the last pre-draw's scale.
  void RestoreTransform();

  ContentStretch stretch_;
  uint8_t stretch_applied_ = 0;

 private:
  ScrollViewBase* View();
};

}  // namespace qel::widget
