// SlidingDrawer ("sliding_drawer"): a scroll view turned inside out. It
// holds a small content (the children of its content container) inside a
// larger widget and lets the user drag that content around within it,
// between rest places given as snap points, or back into range when there
// are none. All of the scroll view's machinery (tracking, inertia, snap
// points, animations) serves; what changes is the content box (taken from
// the content's children, the origin always inside), the axes that move
// (those on which the drawer is larger than the content), where the
// content may go (the free range) and where touches are taken (over the
// content only, wherever it has slid to). A drawer has no scroll bars.
//
// The content travels (moved at least 1 unit during the last frame), rests
// or is held by a finger. Layouts wait while it travels; when it stops a
// relayout is requested and the content is clamped into range; a touch
// while a relayout is pending clamps at once.
#pragma once

#include <cstdint>

#include "framework/widget/classes/class_pattern/widget_class.h"
#include "framework/widget/classes/scroll_view_base/scroll_view_base.h"
#include "framework/widget/classes/scroll_view_base/scroll_view_base_records.h"

namespace qel::widget {

inline constexpr char kSlidingDrawerTypeName[] = "sliding_drawer";
inline constexpr char kSlidingDrawerBaseResourceTypeName[] = "sliding_drawer_base";
inline constexpr char kStyleSlidingDrawerTypeName[] = "style_sliding_drawer";
inline constexpr uint32_t kDrawerMovesX = 0x1;
inline constexpr uint32_t kDrawerMovesY = 0x2;

class SlidingDrawer : public WidgetClass<SlidingDrawer, ScrollViewBase> {
 public:
  explicit SlidingDrawer(WidgetBase* parent = nullptr, int32_t creation_flags = -1);

  static const char* StaticTypeName() { return kSlidingDrawerTypeName; }
  static const WidgetClassDescription& Description();

  int32_t OnPanelTouch(WidgetEvent* event) override;  // 9
  void OnFrame() override;                            // 41
  // 0x80AF008E (as a word) when an equal point is held; else the base's id.
  uint32_t AddSnapPoint(const Vector2& point) override;  // 79
  int32_t UpdateLayout(bool full) override;              // 85
  int32_t UpdateLayoutAndNotify(bool full) override;     // 86
  void FindSnapPosition(SnapResult* result, const Vector2& position,
                        int32_t snap_id) override;  // 116
  // Clamps, then settles unless the content still travels.
  void Settle(int32_t snap_id) override;  // 119
  // The moving axes and the free range.
  void UpdateScrollAxes() override;  // 123
  // The view box from the content's children.
  virtual void ComputeViewBox();  // 132

  // Brings the content container's place into the free range at once;
  // nothing while a content child prepares or when the range is empty.
  void ClampContent();

  uint32_t direction_flags() const { return direction_flags_; }
  const Vector4& free_range() const { return free_range_; }
  const Vector4& last_movement() const { return last_movement_; }
  bool RelayoutPending() const;

 private:
  void PlaceHitArea();

  uint32_t direction_flags_ = kDrawerMovesX | kDrawerMovesY;
  Vector4 previous_position_{};
  Vector4 last_movement_{};
  Vector4 free_range_{};
};

// "sliding_drawer_base": only the generic keys.
class SlidingDrawerBaseResource : public WidgetBaseResource {
 public:
  const char* GetTypeName() const override { return kSlidingDrawerBaseResourceTypeName; }
};

// "style_sliding_drawer": the scroll view's style keys.
class StyleSlidingDrawer : public StyleScrollViewBase {
 public:
  const char* GetTypeName() const override { return kStyleSlidingDrawerTypeName; }
};

}  // namespace qel::widget
