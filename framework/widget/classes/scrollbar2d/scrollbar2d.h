// Scrollbar2d ("scrollbar2d"): a two-dimensional scroll indicator and
// control. A track (the bar's own plane draw object) and one plane slider
// that shows on both axes at once the visible share of a content and the
// scroll offset, and that the user drags in both directions. The rules of
// Scrollbar applied per axis, without a minimum slider size, jet tail or
// glows. y points up: position (0, 0) puts the slider in the top left
// corner.
//
// Parts: 0 the bar itself (the track, slot id 0), 1 the slider (its own
// slot id 0).
//
// Callbacks (a notify event): 0x10000000 when a drag moved the position,
// 0x10000001 at drag start, 0x10000002 at drag end (parameter 0 is 1 when
// the tracking was suspended).
#pragma once

#include <cstdint>

#include "framework/runtime/containers/array.h"
#include "framework/widget/base/widget_base.h"
#include "framework/widget/classes/class_pattern/widget_class.h"
#include "framework/widget/classes/plane/plane.h"
#include "framework/widget/records/planeobj_resource.h"
#include "framework/widget/records/style_widget.h"
#include "framework/widget/records/widget_base_resource.h"

namespace qel::widget {

inline constexpr char kScrollbar2dTypeName[] = "scrollbar2d";
inline constexpr char kScrollbar2dBaseResourceTypeName[] = "scrollbar2d_base";
inline constexpr char kStyleScrollbar2dTypeName[] = "style_scrollbar2d";
inline constexpr int32_t kBar2dPartTrack = 0;
inline constexpr int32_t kBar2dPartSlider = 1;
inline constexpr int32_t kBar2dDraggedCallback = 0x10000000;
inline constexpr int32_t kBar2dDragBeginCallback = 0x10000001;
inline constexpr int32_t kBar2dDragEndCallback = 0x10000002;

class Scrollbar2d : public WidgetClass<Scrollbar2d, WidgetBase> {
 public:
  explicit Scrollbar2d(WidgetBase* parent = nullptr, int32_t creation_flags = -1);
  ~Scrollbar2d() override = default;

  static const char* StaticTypeName() { return kScrollbar2dTypeName; }
  static const WidgetClassDescription& Description();

  int32_t OnTouch(WidgetEvent* event) override;       // 8
  int32_t OnPanelTouch(WidgetEvent* event) override;  // 9
  int32_t GetState() override;                         // 27
  int32_t ApplyColor(const Vector4& colour) override;  // 37
  void ResizeDrawObjs() override;                      // 39
  DrawObj* GetDrawObj(uint8_t slot_id) override;       // 59: a part index
  int32_t SetDrawObjSurface(Surface* surface, uint8_t slot_id, uint8_t index) override;  // 60

  // 0, or -1 for a part the bar does not have.
  virtual int32_t SetPartColor(const Vector4& colour, int32_t part);  // 76
  virtual int32_t GetPartColor(Vector4* colour, int32_t part);        // 77
  // 0, or 0x80AF008E unless both components are above 0 (nothing changes).
  [[nodiscard]] virtual int32_t SetContentSize(float x, float y);     // 78
  [[nodiscard]] virtual int32_t SetViewSize(float x, float y);        // 79
  virtual int32_t SetScrollPosition(float x, float y, bool animate);  // 80
  // 0, or 0x80AF008E for a time of 0 or less.
  [[nodiscard]] virtual int32_t SetAnimation(float time_ms, uint32_t curve);  // 81
  virtual WidgetBase* ResolvePart(int32_t part, uint8_t* slot_id);    // 82
  virtual void UpdateSlider(bool animate);                            // 83
  // True when it took a press for the slider to follow.
  virtual bool HandleBarTouch(WidgetEvent* event);                    // 84
  virtual void OnDragStart(WidgetEvent* event);                       // 85
  virtual void OnDragMove(WidgetEvent* event);                        // 86
  virtual void OnDragEnd(WidgetEvent* event, bool suspended);         // 87
  virtual void UpdateDrag();                                          // 88

  Plane* slider() const { return slider_; }
  const Array<WidgetBase*>& parts() const { return parts_; }
  const Vector2& content_size() const { return content_; }
  const Vector2& view_size() const { return view_; }
  const Vector2& position() const { return position_2d_; }
  float animation_time() const { return animation_time_; }
  uint32_t animation_curve() const { return animation_curve_; }
  const Vector2& slider_ratio() const { return slider_ratio_; }
  const Vector2& position_ratio() const { return position_ratio_; }
  const Vector2& half_free_ratio() const { return half_free_ratio_; }
  int32_t drag_pointer() const { return drag_pointer_; }

 private:
  void Recompute(bool animate);
  void Notify(int32_t id, uint32_t parameter);
  DrawObj* PartDrawObj(int32_t part) { return GetDrawObj(static_cast<uint8_t>(part)); }

  Array<WidgetBase*> parts_;  // not owning: the slider is a child
  Plane* slider_ = nullptr;
  Vector2 content_{100.0f, 100.0f};
  Vector2 view_{100.0f, 100.0f};
  Vector2 position_2d_{0.0f, 0.0f};
  float animation_time_ = 150.0f;
  uint32_t animation_curve_ = 0;
  Vector2 slider_ratio_{1.0f, 1.0f};
  Vector2 position_ratio_{0.0f, 0.0f};
  Vector2 half_free_ratio_{0.0f, 0.0f};
  int32_t drag_pointer_ = -1;
};

// "scrollbar2d_base": the generic keys and the slider's texture.
class Scrollbar2dBaseResource : public WidgetBaseResource {
 public:
  Scrollbar2dBaseResource();
  const char* GetTypeName() const override { return kScrollbar2dBaseResourceTypeName; }
};

// "style_scrollbar2d": the track and slider records and the animation of
// slider moves.
class StyleScrollbar2d : public StyleWidget {
 public:
  StyleScrollbar2d();

  const char* GetTypeName() const override { return kStyleScrollbar2dTypeName; }
  [[nodiscard]] int32_t BuildParamList(uint32_t flags) override;
  [[nodiscard]] int32_t ApplyToWidget(WidgetBase* widget) override;
  [[nodiscard]] int32_t ReadFromWidget(WidgetBase* widget) override;

  PlaneobjResource parts_[2];
  float anim_time_ = 150.0f;
  int32_t anim_func_ = 0;
};

}  // namespace qel::widget
