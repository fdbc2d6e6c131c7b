// ScrollViewBase: settling, the snap search, the one content-position
// setter, the end of a touch and scrolling by the direction buttons.
#include <cmath>

#include "framework/widget/classes/scroll_view_base/scroll_animation.h"
#include "framework/widget/classes/scroll_view_base/scroll_drag_tracker.h"
#include "framework/widget/classes/scroll_view_base/scroll_view_base.h"
#include "framework/widget/classes/scroll_view_base/scroll_view_parent.h"
#include "framework/widget/event/layout_pass.h"
#include "framework/widget/event/widget_event.h"

namespace qel::widget {
namespace {

// Starts fast and eases out: halfway through the time, 1 - 0.5^4 = 0.9375 of the way is done.
constexpr uint32_t kSettleCurve = 23;  // 1 - (1 - t)^4

float Squared(const Vector2& v) { return v.x * v.x + v.y * v.y; }

}  // namespace

// Takes the container's position, the negative of the scroll position that snap points are stored
// in. A pending snap point wins even over a direction; then come the closest point ahead along the
// stronger axis, a point exactly at the position, and the nearest one. Null comes back just for an
// empty list. The result points into snap_points_ and is valid until that point is erased.
const SnapPoint* ScrollViewBase::FindSnapPoint(const Vector2& position,
                                               const Vector2& direction) const {
  if (snap_points_.empty()) return nullptr;
  if (pending_snap_id_ != -1) {
    for (const SnapPoint& s : snap_points_) {
      if (static_cast<int32_t>(s.id) == pending_snap_id_) return &s;
    }
  }
  const Vector2 target = -position;
  if (direction.x != 0.0f || direction.y != 0.0f) {
    const bool along_x = std::fabs(direction.x) > std::fabs(direction.y);
    const float dir = along_x ? direction.x : direction.y;
    // The sign keeps the points that lie ahead. With direction (0, -1) and the scroll position at
    // y 0, a point at y -100 gives d = 100 and passes, while one at y 50 gives d = -50 and is
    // skipped, as is a point level with the position.
    const float sign = dir < 0.0f ? 1.0f : -1.0f;
    const SnapPoint* best = nullptr;
    float best_distance = 0.0f;
    for (const SnapPoint& s : snap_points_) {
      const float d = along_x ? target.x - s.point.x : target.y - s.point.y;
      if (!(d * sign > 0.0f)) continue;
      if (best == nullptr || std::fabs(d) < best_distance) {
        best = &s;
        best_distance = std::fabs(d);
      }
    }
    if (best != nullptr) return best;
  }
  for (const SnapPoint& s : snap_points_) {
    if (s.point.x == target.x && s.point.y == target.y) return &s;
  }
  const SnapPoint* nearest = nullptr;
  float nearest_distance = 0.0f;
  for (const SnapPoint& s : snap_points_) {
    const float d = Squared(target - s.point);
    if (nearest == nullptr || d < nearest_distance) {
      nearest = &s;
      nearest_distance = d;
    }
  }
  return nearest;
}

// Tries the point named by snap_id, then FindSnapPoint without a direction, then the subclass's
// own place, then the range. FindSnapPoint finds something in any non-empty list, so the last two
// count just for a view without snap points, and they carry id -1.
void ScrollViewBase::FindSnapPosition(SnapResult* result, const Vector2& position,
                                      int32_t snap_id) {
  if (result == nullptr) return;
  if (!snap_points_.empty()) {
    const SnapPoint* node = nullptr;
    if (snap_id != -1) {
      for (const SnapPoint& s : snap_points_) {
        if (static_cast<int32_t>(s.id) == snap_id) node = &s;
        if (node != nullptr) break;
      }
    }
    if (node == nullptr) node = FindSnapPoint(position, Vector2());
    if (node != nullptr) {
      *result = SnapResult::Make(node->point, position, static_cast<int32_t>(node->id));
      return;
    }
  }
  Vector2 point;
  if (ComputeCustomSnap(&point, position)) {
    *result = SnapResult::Make(point, position, -1);
    return;
  }
  *result = ClampPosition(position, true);
  result->snapId = -1;
}

// Refuses while something else owns the motion: an animation that forbids settling, a remaining
// velocity, or a drag whose chain holds this view. These returns leave settle_jump_ and
// moved_axes_ as they were for a later settle.
void ScrollViewBase::Settle(int32_t snap_id) {
  if (scroll_animation_ != nullptr && scroll_animation_->settleAllowed == 0) return;
  if (velocity_.x != 0.0f || velocity_.y != 0.0f) return;
  const ScrollDragTracker& tracker = ScrollDragTracker::Get();
  if (tracker.state == DragState::kDragging && tracker.InChain(this)) return;
  if (content_parent_ == nullptr) return;
  // Without content the container goes to the origin. Setting settle_jump_ lets the next settle
  // with content place it without an animation, unless a pending snap brings its own.
  if (content_size_.x == 0.0f && content_size_.y == 0.0f) {
    SetContentPosition(Vector2(), nullptr);
    settle_jump_ = 1;
    moved_axes_ = 0;
    return;
  }
  const Vector4 p4 = content_parent_->GetPosition(1);
  const Vector2 position(p4.x, p4.y);
  SnapResult result;
  FindSnapPosition(&result, position, snap_id);
  const uint32_t result_id = static_cast<uint32_t>(result.snapId);
  if (result.snapId != -1 &&
      (scroll_animation_ == nullptr || scroll_animation_->kind == kScrollAnimationScrollTo)) {
    FireNotify(kScrollSnapBeginCallback, result_id);
  }
  // Layout calls settle a resting view repeatedly, so arrival on a snap point is reported here
  // just when moved_axes_ is set; clearing it below keeps the callback and the sound from
  // repeating.
  if (result.moveAxes == 0) {
    if (moved_axes_ != 0 && result.snapId != -1) {
      FireNotify(kScrollSnappedCallback, result_id);
      (void)PlaySound(kScrollSoundSnapped);
    }
  } else {
    // A settle the layout pass starts is still the view's own scroll: its
    // animation counts as explicit, so its steps ask for layout as a
    // program's would.
    const uint8_t in_layout_pass = LayoutPassFlag::IsSet();
    LayoutPassFlag::Clear();
    StartSettleAnimation(result);
    if (in_layout_pass != 0) LayoutPassFlag::Set();
  }
  settle_jump_ = 0;
  moved_axes_ = 0;
}

// Raises its callbacks when the move starts, not when the animation ends. A pending snap has its
// own curve, duration and callback; other results get a duration from the distance.
void ScrollViewBase::StartSettleAnimation(const SnapResult& result) {
  const uint32_t result_id = static_cast<uint32_t>(result.snapId);
  if (pending_snap_id_ != -1 && pending_snap_id_ == result.snapId) {
    ScrollAnimation* animation = nullptr;
    if (pending_snap_duration_ > 0.0f) {
      GlobalPtr<ScrollAnimation> made_animation = MakeGlobal<ScrollAnimation>(
          this, kScrollAnimationOwn, pending_snap_curve_, pending_snap_duration_);
      animation = made_animation ? made_animation.Detach() : nullptr;
    }
    scroll_animation_ = animation;
    SetContentPosition(result.position, animation);
    FireNotify(kScrollPendingSnapCallback, result_id);
  } else {
    const float squared = Squared(result.delta);
    const float length = squared > 0.0f ? std::sqrt(squared) : 0.0f;
    const float factor = result.snapId != -1 ? 0.5f : 20.0f / settle_time_divisor_;
    // The time grows with the fourth root of the distance, which is floored at 1 unit. At the
    // default 200 ms, 256 units have the root 4: a snap point takes 200 x 0.5 x 4 = 400 ms, and a
    // return into the range with divisor 16 takes 200 x 1.25 x 4 = 1000 ms.
    const float duration = snap_anim_time_ * factor * std::pow(std::max(length, 1.0f), 0.25f);
    ScrollAnimation* animation = nullptr;
    if (settle_jump_ == 0 && duration != 0.0f) {
      GlobalPtr<ScrollAnimation> made_animation =
          MakeGlobal<ScrollAnimation>(this, kScrollAnimationOwn, kSettleCurve, duration);
      animation = made_animation ? made_animation.Detach() : nullptr;
    }
    // Set before the move, so that when SetContentPosition finishes the previous animation,
    // OnScrollAnimationEnded sees a different pointer and ignores it.
    scroll_animation_ = animation;
    SetContentPosition(result.position, animation);
    if (result.snapId != -1) {
      FireNotify(kScrollSnappedCallback, result_id);
      (void)PlaySound(kScrollSoundSnapped);
    }
  }
}

void ScrollViewBase::SetContentPosition(const Vector2& position, ScrollAnimation* animation) {
  // Takes ownership before the early return, so a view without a container still deletes the
  // animation.
  std::unique_ptr<Timer> timer(animation);
  if (content_parent_ == nullptr) return;
  // Finishing the running animation deletes its timer, which clears
  // scroll_animation_ through OnScrollAnimationEnded when it was that one.
  (void)content_parent_->FinishAnimation(kKeyPosition);
  // Set before the move: a move the container refuses deletes the new
  // timer at once, and its destructor clears the field again.
  scroll_animation_ = animation;
  const Vector4 target(position.x, position.y, 0.0f, 0.0f);
  (void)content_parent_->SetPosition(target, std::move(timer), kKeyPosition, 0.0f, 0);
}

void ScrollViewBase::OnScrollAnimationEnded(ScrollAnimation* animation) {
  if (scroll_animation_ != animation) return;
  scroll_animation_ = nullptr;
  // Settle refuses to run while an animation with settleAllowed 0 is current, so the end of one
  // flags the view's deferred layout call. The field is cleared first, or Settle would still be
  // refused.
  if (animation->settleAllowed == 0 && layouter_function_ != nullptr) {
    layouter_function_->state[0] |= 1;
  }
}

void ScrollViewBase::EndTouch(int32_t snap_id, Vector2* direction, const Vector2& velocity) {
  Vector2 dir = direction != nullptr ? *direction : Vector2();
  if (snap_id != -1) {
    for (const SnapPoint& s : snap_points_) {
      if (static_cast<int32_t>(s.id) != snap_id) continue;
      // The given id is the starting point, not the goal: with points at x 0, 100 and 200, the id
      // of 100 and direction (1, 0) lead to 200. With none ahead the same place is found again,
      // unless a snap is pending.
      const SnapPoint* n = FindSnapPoint(-s.point, dir);
      if (n != nullptr) snap_id = static_cast<int32_t>(n->id);
      break;
    }
  }
  if ((scroll_axes_ & kAxisX) == 0) dir.x = 0.0f;
  if ((scroll_axes_ & kAxisY) == 0) dir.y = 0.0f;
  if (direction != nullptr) *direction = dir;
  if (pointer_mask_ != kRearReleaseMarker) {
    for (int32_t p = 0; p < 8; ++p) RemoveTouchListeners(1, p, 0x40 | 0x10);
  }
  if (tracked_pointer_ != -1) RemoveTouchListeners(0, tracked_pointer_, 0x40);
  tracked_pointer_ = -1;
  pointer_mask_ = 0;
  // Comes before Settle, because OnTouchCaptureChanged ends the tracker's drag once no capture is
  // left, and Settle refuses while this view is in a running drag.
  if (CaptureCount() != 0) (void)ReleaseAllCaptures(1);
  Settle(snap_id);
  UpdateBarValues();
}

// The direction buttons scroll only without a finger on the view, and only
// on their press (0x11) and repeat (0x13) events.
int32_t ScrollViewBase::PadScroll(const WidgetEvent* event, const Vector2& direction) {
  if (tracked_pointer_ != -1 || event == nullptr) return 0;
  if (event->Code() != 0x11 && event->Code() != 0x13) return 0;
  return ScrollByDirection(direction) ? 1 : 0;
}

int32_t ScrollViewBase::OnPadUp(WidgetEvent* event) { return PadScroll(event, Vector2(0.0f, 1.0f)); }

int32_t ScrollViewBase::OnPadDown(WidgetEvent* event) {
  return PadScroll(event, Vector2(0.0f, -1.0f));
}

int32_t ScrollViewBase::OnPadLeft(WidgetEvent* event) {
  return PadScroll(event, Vector2(-1.0f, 0.0f));
}

int32_t ScrollViewBase::OnPadRight(WidgetEvent* event) {
  return PadScroll(event, Vector2(1.0f, 0.0f));
}

// Without snap points a press adds velocity, negated because the container moves against the
// scroll direction; with them it settles on the point found. On false, PadScroll returns 0 and
// OnPad leaves the event unconsumed.
bool ScrollViewBase::ScrollByDirection(const Vector2& direction) {
  const uint32_t axes = (direction.x != 0.0f ? kAxisX : 0u) | (direction.y != 0.0f ? kAxisY : 0u);
  if ((axes & scroll_axes_) == 0) return false;
  if (snap_points_.empty()) {
    // Probes one unit further: at y 10 a press up tries y 9, and if the clamp would move that, the
    // view is at its edge.
    if (ClampPosition(ContentPosition() - direction, false).moveAxes != 0) return false;
    velocity_ -= Vector2(direction.x * kPadImpulseX, direction.y * kPadImpulseY);
    return true;
  }
  if (content_parent_ == nullptr) return false;
  const Vector4 p4 = content_parent_->GetPosition(1);
  const Vector2 position(p4.x, p4.y);
  const SnapPoint* n = FindSnapPoint(position, direction);
  if (n == nullptr || (-n->point.x == position.x && -n->point.y == position.y)) return false;
  Settle(static_cast<int32_t>(n->id));
  return true;
}

}  // namespace qel::widget
