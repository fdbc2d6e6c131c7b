// One widget against a touch ray, with what every widget of a tree search
// shares worked out once: the ray's direction and squared length, the
// event's panel and category, this frame's touch margin and the screen's
// page mode. HitTest and the search of the widget tree both come here.
#pragma once

#include "framework/widget/base/touch_area.h"
#include "framework/widget/base/widget_base.h"
#include "framework/widget/base/widget_globals.h"
#include "framework/widget/event/widget_event.h"
#include "framework/widget/transform/matrix_lanes.h"

namespace qel::widget {

// The hit codes of a touch category the mask accepts, and of other hits.
inline constexpr int32_t kHitTouch = 1;
inline constexpr int32_t kHitOther = 2;

struct WidgetBase::TouchRayTest {
  TouchRayTest(WidgetEvent* event_value, const Vector4& point_value, const Vector4& origin_value,
               TouchRay* spare_value, HitRecord* record_value)
      : event(event_value),
        point(point_value),
        origin(origin_value),
        direction(point_value - origin_value),
        directionSquared(Dot3(direction, direction)),
        pointLanes(LoadLanes(&point_value.x)),
        originLanes(LoadLanes(&origin_value.x)),
        directionLanes(LoadLanes(&direction.x)),
        panel(event_value != nullptr ? (event_value->data >> 20) & 0xF : 0),
        spare(spare_value),
        record(record_value),
        margin(CurrentTouchMargin()) {}

  WidgetEvent* event;
  const Vector4& point;   // the ray point (t = 1)
  const Vector4& origin;  // the ray origin (t = 0)
  Vector4 direction;      // point - origin
  float directionSquared;
  Lanes pointLanes;
  Lanes originLanes;
  Lanes directionLanes;
  uint32_t panel;
  TouchRay* spare;
  HitRecord* record;
  const TouchMargin& margin;
  ScreenModeCache cache;
};

// HitTest once the page override is known: the gates, then the bounding
// sphere, then in mode 0 the box.
inline int32_t WidgetBase::HitTestRay(bool page_override, uint8_t mode, uint32_t mask,
                                      const TouchRayTest& ray, HitRecord* record) {
  constexpr float kFullyShown = 0.95f;
  constexpr uint8_t kBlocked = kFlag2MarkedForDeletion | kFlag2Suspended | kFlag2WaitsForChildren;
  constexpr uint32_t kPageOverrideMask = 0xFFF0;
  constexpr float kDegenerateRay = 0.01f;
  if (ray.event == nullptr) return 0;
  if (page_override) {
    mask = kPageOverrideMask;
    mode = 0;
  }
  const uint32_t category = ray.event->Code() & mask;
  if (mode >= 2) return 0;
  if ((state_flags1_ & kFlag1InputReachable) == 0) return 0;
  if (!(cumulative_show_ratio_ >= kFullyShown)) return 0;
  if ((state_flags2_ & kBlocked) != 0) return 0;
  if (input_lock_count_ > 0) return 0;
  // The touch-enabled slots, called directly for a plain widget.
  if (ray.panel == 0 && !(IsPlainWidget() ? (state_flags0_ & kFlag0FrontTouch) != 0
                                           : IsFrontTouchEnabled() != 0)) {
    return 0;
  }
  if (ray.panel == 1 && !(IsPlainWidget() ? (state_flags0_ & kFlag0RearTouch) != 0
                                           : IsRearTouchEnabled() != 0)) {
    return 0;
  }
  const int32_t code = category == kEventTouch || category == kEventPanelTouch ? kHitTouch : kHitOther;

  EnsureMatrices();
  Lanes centre = LoadLanes(&world_matrix_.m[12]);
  if (touch_area_ != nullptr) {
    const Vector4 offset = TransformVector(world_matrix_, touch_area_->offset);
    centre += LoadLanes(&offset.x);
  }
  const Vector4 e = touch_area_kind_ != 4 ? GetTouchExtent(0)
                    : TakesTouches()      ? ray.margin.Add(size_)
                                          : size_;
  const float radius_squared = SquaredLength3(LoadLanes(&e.x) * 0.5f);
  const bool frames = mode == 1 && record != nullptr;
  bool beside;
  if (frames) {
    const Vector4 c(centre[0], centre[1], centre[2], centre[3]);
    const float d = RayCentreDistance(c, ray.origin, ray.point, record);
    beside = d * d > radius_squared;
  } else if (!(SquaredLength4(ray.pointLanes - centre) > kDegenerateRay)) {
    // The ray point all but sits on the centre.
    beside = false;
  } else {
    // RayCentreDistance² > radius², without the square root and the
    // division: with u = O - c and d = P - O the distance is |u × d| / |d|,
    // so the test is |u × d|² > radius² |d|².
    const Lanes n = CrossLanes(ray.originLanes - centre, ray.directionLanes);
    beside = SquaredLength3(n) > radius_squared * ray.directionSquared;
  }
  if (beside) {
    if (frames) {
      record->hit = 0;
      record->widget = nullptr;
    }
    return 0;
  }
  if (mode == 1) {
    if (record != nullptr) {
      record->hit = 1;
      record->widget = this;
    }
    return code;
  }
  if (HitTestBox(e, ray.origin, ray.point, record) > 0) {
    if (record != nullptr) {
      record->hit = 1;
      record->widget = this;
    }
    return code;
  }
  if (record != nullptr) {
    record->hit = 0;
    record->widget = nullptr;
  }
  return 0;
}

}  // namespace qel::widget
