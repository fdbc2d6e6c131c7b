// ScrollView ("scroll_view"): the general scrolling container. Its view box
// comes from the widgets placed in its content container, from a box given
// in the page file, or both, kept between a minimum and a maximum size. With
// auto snap every content child gets a snap point at its position (the
// scroll position that centres the child), and the point follows the child.
#pragma once

#include <cstdint>
#include <map>

#include "framework/widget/classes/class_pattern/widget_class.h"
#include "framework/widget/classes/scroll_view_base/scroll_view_base.h"

namespace qel::widget {

inline constexpr char kScrollViewTypeName[] = "scroll_view";
// The default maximum view size: the float with bits 0x5E3CE508, not the
// float maximum.
inline constexpr float kScrollViewMaxSize = 3.4028236e18f;

class ScrollView : public WidgetClass<ScrollView, ScrollViewBase> {
 public:
  explicit ScrollView(WidgetBase* parent = nullptr, int32_t creation_flags = 0);
  ~ScrollView() override;

  static const char* StaticTypeName() { return kScrollViewTypeName; }
  static const WidgetClassDescription& Description();

  int32_t OnGesture(WidgetEvent* event) override;             // 10
  int32_t UpdateLayout(bool full) override;                   // 85
  void OnContentChildAdded(WidgetBase* child) override;       // 125
  void OnContentChildRemoved(WidgetBase* child) override;     // 126
  virtual void UpdateViewBox();                               // 132
  virtual void UpdateChildSnapPoints();                       // 133
  virtual bool IsExcludedFromBounds(WidgetBase* child) { return false; }  // 134

  void SetAutoSnap(uint8_t on);
  void SetMinViewSize(const Vector2& v);
  void SetMaxViewSize(const Vector2& v);
  void SetManualViewBox(const Vector4& b);
  void SetAutoBound(uint8_t on);
  void AddChildSnapPoint(WidgetBase* child);
  void RemoveChildSnapPoint(WidgetBase* child);

  std::map<WidgetBase*, uint32_t> child_snap_ids_;
  uint8_t auto_snap_ = 0;
  uint8_t auto_bound_ = 1;
  Vector2 min_view_size_;
  Vector2 max_view_size_{kScrollViewMaxSize, kScrollViewMaxSize};
  Vector4 manual_view_box_{};
};

}  // namespace qel::widget
