// ScrollViewBase: the per-frame update, inertial motion and programmatic
// scrolling.
#include <cmath>

#include "framework/runtime/timer/frame_timer.h"
#include "framework/widget/base/camera_interface.h"
#include "framework/widget/classes/scroll_view_base/scroll_animation.h"
#include "framework/widget/classes/scroll_view_base/scroll_drag_tracker.h"
#include "framework/widget/classes/scroll_view_base/scroll_view_base.h"
#include "framework/widget/classes/scroll_view_base/scroll_view_parent.h"
#include "framework/widget/environment/environment.h"

namespace qel::widget {
namespace {

// Deceleration: kBaseLoss units per second squared plus k times the speed.
constexpr float kBaseLoss = 20.0f;
constexpr float kStopSpeed = 12.0f;
// Distance covered in one step, not a speed: while a snap is pulling, a shorter step ends the
// motion.
constexpr float kSnapStopDistance = 2.0f;

float Sign(float v) { return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f); }

}  // namespace

void ScrollViewBase::OnFrame() {
  WidgetBase::OnFrame();
  // Release detection of the tracked pointers.
  if (tracked_pointer_ != -1) {
    // An index outside the pointer array counts as released, which also keeps it from being used
    // as a subscript below.
    bool released = tracked_pointer_ >= kTouchPointers || tracked_pointer_ < 0;
    if (!released && environment_ != nullptr) {
      released = environment_->pointers_[0][tracked_pointer_].ray.subCode == 0x42;
    }
    if (released) (void)OnFrontRelease(nullptr);
  }
  if (pointer_mask_ != 0 && PruneRearPointers() == 1) (void)OnRearRelease(nullptr);
  // The unobscured area depends on the camera's position, so the layout is redone once the
  // camera's position animation has ended; NoteCameraMoving sets the flag.
  if (avoid_obscured_area_ != 0 && obscured_pending_ != 0) {
    CameraInterface* camera = GetScreenCamera();
    if (camera == nullptr || camera->FindAnimation(kKeyPosition) == nullptr) {
      obscured_pending_ = 0;
      UpdateContentBounds();
      UpdateViewport();
      UpdateScrollAxes();
      UpdateBarLayout();
      UpdateBarValues();
    }
  }
  // Runs last, so that the motion uses the range and axes refreshed above.
  StepMotion();
}

void ScrollViewBase::StepMotion() {
  Vector2 v = velocity_;
  if (v.x == 0.0f && v.y == 0.0f) return;
  const uint32_t anc = GetAncestorScrollAxes();
  ScrollViewBase* parent = ParentScrollView();
  Vector2 hand_off;
  // Velocity on an axis this view cannot scroll goes to the nearest parent scroll view if some
  // ancestor scrolls on it, and is dropped otherwise. A parent that cannot use it either passes it
  // on in its own StepMotion.
  if ((scroll_axes_ & kAxisX) == 0) {
    if ((anc & kAxisX) != 0) hand_off.x = v.x;
    v.x = 0.0f;
  }
  if ((scroll_axes_ & kAxisY) == 0) {
    if ((anc & kAxisY) != 0) hand_off.y = v.y;
    v.y = 0.0f;
  }
  velocity_ = v;
  if (parent != nullptr) parent->velocity_ += hand_off;
  if (content_parent_ == nullptr) return;
  // A running position animation wins over inertia; the remaining velocity is discarded so that
  // both do not move the content.
  if (content_parent_->FindAnimation(kKeyPosition) != nullptr) {
    velocity_ = Vector2();
    return;
  }
  Vector2 p = ContentPosition();
  const Vector2 p0 = p;
  const Vector2 s(Sign(v.x), Sign(v.y));
  float n = FrameStep();
  while (n > 0.0f) {
    // A long frame is cut into steps of at most one frame period: 2.5 becomes 1, 1 and 0.5. The
    // loss depends on the speed, so one large step would give a different glide.
    const float f = std::min(n, 1.0f);
    n -= f;
    const float dt = f * FramePeriod;
    SnapResult snap;
    FindSnapPosition(&snap, p, -1);
    const bool snapping = snap.moveAxes != 0;
    const float k = snapping ? settle_time_divisor_ : deceleration_rate_;
    // The loss is capped at the speed itself, so an axis stops at zero and never reverses; the
    // signs taken before the loop therefore stay valid. With k = 2 and dt = 1/60, a speed of 300
    // loses about 10.3, while 0.3 would lose 0.34 and is cut to 0.
    const float loss_x = std::min((kBaseLoss + std::fabs(v.x) * k) * dt, std::fabs(v.x));
    const float loss_y = std::min((kBaseLoss + std::fabs(v.y) * k) * dt, std::fabs(v.y));
    v.x -= s.x * loss_x;
    v.y -= s.y * loss_y;
    const Vector2 d = v * dt;
    Vector2 q = p + d;
    // Where the next position would be corrected on an axis an ancestor can scroll, the content
    // stops at the corrected position and the parent scroll view receives the remaining velocity.
    if (anc != 0) {
      SnapResult r;
      FindSnapPosition(&r, q, -1);
      Vector2 handed;
      if ((r.moveAxes & kAxisX) != 0 && (anc & kAxisX) != 0) {
        q.x = r.position.x;
        handed.x = v.x;
        v.x = 0.0f;
      }
      if ((r.moveAxes & kAxisY) != 0 && (anc & kAxisY) != 0) {
        q.y = r.position.y;
        handed.y = v.y;
        v.y = 0.0f;
      }
      if (parent != nullptr) parent->velocity_ += handed;
    }
    velocity_ = v;
    p = q;
    if (snapping && Length(d) < kSnapStopDistance) velocity_ = Vector2();
    if (Length(velocity_) < kStopSpeed) velocity_ = Vector2();
    // Reloaded because the stop tests may have cleared velocity_; the next step must not go on
    // with the old speed.
    v = velocity_;
    if (velocity_.x == 0.0f && velocity_.y == 0.0f) break;
  }
  if (p.x == p0.x && p.y == p0.y) {
    Settle(-1);
  } else {
    SetContentPosition(p, nullptr);
  }
  ScrollDragTracker& tracker = ScrollDragTracker::Get();
  // When motion dies out during such a drag, the content is animated back into range. Passing
  // false leaves an axis on which the content fits where it is.
  if (velocity_.x == 0.0f && velocity_.y == 0.0f && tracker.InChain(this) &&
      tracker.state == DragState::kDragging && tracker.external != 0) {
    const ClampResult r = ClampPosition(p, false);
    const float duration = ComputeSettleDuration(false, Length(r.delta));
    // Without room for the animation the content moves at once.
    GlobalPtr<ScrollAnimation> made =
        MakeGlobal<ScrollAnimation>(this, kScrollAnimationOwn, 23, duration);
    ScrollAnimation* animation = made ? made.Detach() : nullptr;
    scroll_animation_ = animation;
    SetContentPosition(r.position, animation);
  }
}

// Takes a scroll position, hence the negation when the content is placed. Without a timer the
// content moves at once and settle_allowed has no effect.
void ScrollViewBase::ScrollTo(const Vector2& s, std::unique_ptr<Timer> timer,
                              uint8_t settle_allowed, uint8_t end_drag) {
  if (end_drag != 0) ScrollDragTracker::Get().End();
  // A glide still in progress would otherwise carry the content past the target on the next frame.
  velocity_ = Vector2();
  ScrollAnimation* animation = nullptr;
  if (timer != nullptr) {
    GlobalPtr<ScrollAnimation> made_animation =
        MakeGlobal<ScrollAnimation>(this, kScrollAnimationScrollTo, *timer);
    animation = made_animation ? made_animation.Detach() : nullptr;
    animation->settleAllowed = settle_allowed;
  }
  scroll_animation_ = animation;
  SetContentPosition(-s, animation);
}

Vector2 ScrollViewBase::GetScrollPosition() {
  if (content_parent_ == nullptr) return Vector2();
  const Vector4 p = content_parent_->GetPosition(1);
  return Vector2(-p.x, -p.y);
}

Vector2 ScrollViewBase::GetScrollPositionRaw() { return -ContentPosition(); }

// The duration grows with the fourth root of the distance: 16 units take twice as long as 1, and
// 256 four times. Distances below 1 count as 1, so the result does not shrink to zero with them.
float ScrollViewBase::ComputeSettleDuration(bool half_time, float distance) const {
  const float factor = half_time ? 0.5f : 20.0f / settle_time_divisor_;
  return snap_anim_time_ * factor * std::pow(std::max(distance, 1.0f), 0.25f);
}

// Simulates the glide in whole frame periods on a copy of the velocity. Unlike StepMotion it
// ignores snap points, the scroll range and ancestors, and takes the loss from the combined speed
// of both axes.
GlidePrediction ScrollViewBase::PredictGlide() const {
  GlidePrediction out;
  Vector2 v = velocity_;
  if (v.x == 0.0f && v.y == 0.0f) return out;
  const Vector2 s(Sign(v.x), Sign(v.y));
  const float dt = FramePeriod;
  // A glide ends within a few seconds; the bound only guards against a
  // velocity that is not a number.
  for (int frame = 0; frame < 100000; ++frame) {
    const float speed = Length(v);
    const float loss = (kBaseLoss + speed * deceleration_rate_) * dt;
    v.x -= std::min(loss, std::fabs(v.x)) * s.x;
    v.y -= std::min(loss, std::fabs(v.y)) * s.y;
    const Vector2 d = v * dt;
    out.distance += d;
    out.time_ms += dt * 1000.0f;
    // Tested after adding, so the last short step is part of the distance and time.
    if (Length(d) < kSnapStopDistance || Length(v) < kStopSpeed) break;
  }
  return out;
}

}  // namespace qel::widget
