// ScrollDragTracker: the drag threshold, the axis decision and the drag
// step; ScrollViewBase: applying a step to one view and the front-panel
// touch handlers that drive the tracker.
#include <algorithm>
#include <bit>
#include <cmath>

#include "framework/widget/classes/scroll_view_base/scroll_animation.h"
#include "framework/widget/classes/scroll_view_base/scroll_drag_tracker.h"
#include "framework/widget/classes/scroll_view_base/scroll_tuning_table.h"
#include "framework/widget/classes/scroll_view_base/scroll_view_base.h"
#include "framework/widget/classes/scroll_view_base/scroll_view_parent.h"
#include "framework/widget/environment/environment.h"
#include "framework/widget/event/widget_event.h"

namespace qel::widget {

// ---- The tracker.

bool ScrollDragTracker::IsDragThresholdPassed() {
  if (chain.empty()) return false;
  const Vector2 p = Outer()->GetPointerPoint();
  const float limit = ScrollTuningTable::Get().DragStartDistance();
  // Movement counts only on an axis in UnionScrollAxes. With a limit of 10, a move of (12, 3) does
  // not pass for a chain that scrolls only vertically.
  const uint32_t mask = (std::fabs(pressPoint.x - p.x) > limit ? kAxisX : 0u) |
                        (std::fabs(pressPoint.y - p.y) > limit ? kAxisY : 0u);
  return (UnionScrollAxes() & mask) != 0;
}

void ScrollDragTracker::StopChainMotion(bool keep_own_animations) {
  for (const ChainEntry& e : chain) {
    ScrollViewBase* v = e.view;
    // With keep_own_animations, an animation the view made itself runs on, while a ScrollTo
    // animation, or motion without a ScrollAnimation, is finished. The velocity is cleared in
    // either case.
    const bool finish = !keep_own_animations || v->scroll_animation_ == nullptr ||
                        v->scroll_animation_->kind == kScrollAnimationScrollTo;
    if (finish && v->content_parent_ != nullptr) {
      (void)v->content_parent_->FinishAnimation(kKeyPosition);
    }
    v->velocity_ = Vector2();
  }
}

void ScrollDragTracker::DecideAxes(const Vector2& delta, bool rear) {
  // The axes are decided once per press: this method leaves the state at kDragging, so a later
  // call returns here.
  if (state != DragState::kPressed) return;
  uint32_t axes = 0;
  // Set only if a single view scrolls both ways. A horizontal view nested in a vertical one also
  // gives both axes in the union, but such a drag stays on its dominant axis.
  bool both_view = false;
  for (const ChainEntry& e : chain) {
    axes |= e.view->scroll_axes_;
    if ((e.view->scroll_axes_ & kAxesBoth) == kAxesBoth) both_view = true;
  }
  if (axes != kAxesBoth) {
    axisMode = axes;
  } else {
    // Equal distances choose the vertical axis.
    axisMode = std::fabs(delta.x) > std::fabs(delta.y) ? kAxisX : kAxisY;
    if (both_view) {
      float f = 0.6f;
      if (!rear) {
        const float t = std::clamp(static_cast<float>(ScrollNow() - pressTime) /
                                       static_cast<float>(kAxisUnlockRampUs),
                                   0.0f, 1.0f);
        // The factor falls from 1.4 at the press to 0.6 at the end of the ramp, so a quick drag
        // must stray further to unlock the second axis. Halfway it is 1.0: with an unlock distance
        // of 20, (30, 22) drags both axes and (30, 10) only x.
        f = 0.6f + 0.79999995f * (1.0f - t);
      }
      const float threshold = f * ScrollTuningTable::Get().AxisUnlockDistance();
      if (std::fabs(delta.x) > threshold) axisMode |= kAxisX;
      if (std::fabs(delta.y) > threshold) axisMode |= kAxisY;
    }
  }
  StopChainMotion(true);
  state = DragState::kDragging;
}

void ScrollDragTracker::Step(const Vector2& delta) {
  RemoveListener();
  if (state == DragState::kPressed) {
    if (!IsDragThresholdPassed()) {
      // A finger resting this long without passing the threshold halts the chain's motion, though
      // no drag has begun.
      if (ScrollNow() - pressTime >= kRestingStopUs) StopChainMotion(true);
      return;
    }
    // Measured from the press, not from the last event. The reversed sign does not matter, since
    // DecideAxes looks only at magnitudes.
    DecideAxes(pressPoint - Outer()->GetPointerPoint(), false);
    StopChainMotion(true);
    state = DragState::kDragging;
  }
  if (state != DragState::kDragging) return;
  const Vector2 masked = MaskAxes(delta, axisMode);
  Vector2 remaining = masked;
  // A view may leave the chain while a step runs (a callback destroying
  // it); walk a copy.
  const std::vector<ChainEntry> steps = chain;
  // The chain starts with the outermost view, so going backwards offers the movement to the
  // innermost view first and passes what it leaves outward.
  for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
    if (remaining.x == 0.0f && remaining.y == 0.0f) break;
    it->view->ApplyDrag(&remaining, direct != 0, external != 0);
  }
  // The sample records what the views took, not what the finger did: if a step of (0, 12) leaves
  // (0, 3), the sample holds (0, 9).
  const Vector2 consumed = MaskAxes(masked - remaining, axisMode);
  const uint64_t now = ScrollNow();
  // A second step at the same clock time still moves the content but adds no sample, which keeps
  // each sample's time difference above zero.
  if (now != lastSampleTime) {
    AddSample(DragSample{consumed, now - lastSampleTime, kDragSampleMeasured});
    lastSampleTime = now;
  }
}

void ScrollDragTracker::PollPointer() {
  // Picks up pointer movement that no event has delivered yet. It does nothing without a capture,
  // with external input, or if a sample was already taken at this time.
  if (chain.empty() || Outer()->CaptureCount() == 0 || external != 0) return;
  if (ScrollNow() == lastSampleTime) return;
  const Vector2 p = Outer()->GetPointerPoint();
  if (p.x != lastPoint.x || p.y != lastPoint.y) Step(p - lastPoint);
}

bool ScrollDragTracker::TryCapture(ScrollViewBase* view) {
  // Only the innermost view may act, so an event that reaches several views of the chain captures
  // once. The capture itself goes to the outermost view.
  if (chain.empty() || chain.back().view != view) return false;
  ScrollViewBase* outer = Outer();
  if (outer->CaptureCount() != 0) return false;
  const int32_t p = outer->tracked_pointer_;
  bool held = false;
  if (p >= 0 && p < kTouchPointers && outer->environment_ != nullptr) {
    held = outer->environment_->capture(0, p).owner != nullptr;
  }
  // A pointer that already has a capture owner is left to it.
  if (p < kTouchPointers && held) return false;
  (void)outer->PlaySound(kScrollSoundPress);
  (void)outer->CaptureTouch(0, p, 1);
  return true;
}

bool ScrollDragTracker::TryStartDrag(ScrollViewBase* view) {
  if (chain.empty() || chain.back().view != view) return false;
  ScrollViewBase* outer = Outer();
  // Unlike TryCapture, this needs the drag threshold to be passed and does not ask who holds the
  // pointer.
  if (outer->CaptureCount() != 0 || !IsDragThresholdPassed()) return false;
  (void)outer->CaptureTouch(0, outer->tracked_pointer_, 1);
  // Applies the movement so far at once, without waiting for the next move event.
  if (external == 0) Step(outer->GetPointerPoint() - lastPoint);
  return true;
}

// ---- One view's share of a step.

void ScrollViewBase::ApplyDrag(Vector2* remaining, bool direct, bool external) {
  if (remaining == nullptr || content_parent_ == nullptr) return;
  if (direct) {
    // A direct step skips clamping and takes the whole movement, so no outer view gets a share.
    SetContentPosition(ContentPosition() + *remaining, nullptr);
    *remaining = Vector2();
    return;
  }
  const uint32_t axes = scroll_axes_;
  if (axes == 0) return;
  const Vector2 move = MaskAxes(*remaining, axes);
  const Vector2 cur = ContentPosition();
  Vector2 target = cur + move;
  const uint32_t ancestor_axes = GetAncestorScrollAxes();
  const ClampResult clamp = ClampPosition(target);
  ClampResult cur_clamp;
  // Read below only for external input whose target lies outside the range, so it is computed just
  // for that case.
  if (external && clamp.moveAxes != 0) cur_clamp = ClampPosition(cur);
  Vector2 release;
  bool release_known = false;
  for (int axis = 0; axis < 2; ++axis) {
    const uint32_t bit = axis == 0 ? kAxisX : kAxisY;
    float& t = axis == 0 ? target.x : target.y;
    const float c = axis == 0 ? cur.x : cur.y;
    const float clamped = axis == 0 ? clamp.position.x : clamp.position.y;
    const bool outside = (clamp.moveAxes & bit) != 0;
    if ((axes & bit) == 0) {
      t = c;
    } else if ((ancestor_axes & bit) != 0) {
      // An ancestor scrolls this axis too, so the view stops at its end and leaves the rest. At 95
      // with the end at 100, a move of 12 takes 5 and passes 7 outward.
      if (outside) t = clamped;
    } else if (!outside || !external) {
      // Inside, or a finger pulling past the end: the movement stands.
    } else if ((cur_clamp.moveAxes & bit) == 0) {
      // External input crossing the end stops the content there and adds the release velocity to
      // the view's own. The velocity is fetched once and serves both axes.
      t = clamped;
      if (!release_known) {
        release = ScrollDragTracker::Get().ReleaseVelocity();
        release_known = true;
      }
      if (axis == 0) {
        velocity_.x += release.x;
      } else {
        velocity_.y += release.y;
      }
    } else {
      const float overshoot = axis == 0 ? clamp.delta.x : clamp.delta.y;
      const float m = axis == 0 ? move.x : move.y;
      // Already past the end: a move further out is dropped, one back towards the range stands.
      // With an overshoot of 8, a move of 3 is refused and -3 is applied.
      if ((overshoot > 0.0f && m > 0.0f) || (overshoot < 0.0f && m < 0.0f)) t = c;
    }
  }
  // Nothing moved here, so the next view outward is offered the movement unchanged.
  if (target.x == cur.x && target.y == cur.y) return;
  const Vector2 moved = target - cur;
  *remaining -= moved;
  moved_axes_ |= (moved.x != 0.0f ? kAxisX : 0u) | (moved.y != 0.0f ? kAxisY : 0u);
  // Comes last, after the caller's remainder and moved_axes_ are settled, because a callback
  // during the step may destroy the view.
  SetContentPosition(target, nullptr);
}

// ---- Front-panel handlers.

Vector2 ScrollViewBase::GetPointerPoint() {
  if (tracked_pointer_ < 0 || tracked_pointer_ >= kTouchPointers || environment_ == nullptr) {
    return Vector2();
  }
  // Intersects the pointer's ray with the fixed plane z = 0, not the view's own plane, so points
  // from different views of the chain can be compared. (0, 0) also stands for no tracked pointer
  // and for a ray that misses.
  const TouchRay& ray = environment_->pointers_[0][tracked_pointer_].ray;
  HitRecord hit;
  if (IntersectRay(ray.origin, ray.point, Vector4(0.0f, 0.0f, 0.0f, 1.0f),
                   Vector4(0.0f, 0.0f, 1.0f, 0.0f), &hit) != 1) {
    return Vector2();
  }
  return Vector2(hit.framePoint.x, hit.framePoint.y);
}

Vector4 ScrollViewBase::GetPointerPosition() {
  if (environment_ != nullptr) {
    HitRecord hit;
    // A capture hit is used only if it belongs to the tracked pointer on panel 0; otherwise the
    // plane point serves.
    if (environment_->FindTouchCapture(&hit, this) == 0 && hit.panel == 0 &&
        hit.pointer == tracked_pointer_) {
      return hit.framePoint;
    }
  }
  const Vector2 p = GetPointerPoint();
  return Vector4(p.x, p.y, 0.0f, 1.0f);
}

bool ScrollViewBase::IsBeingDragged() const {
  const ScrollDragTracker& tracker = ScrollDragTracker::Get();
  return tracker.state == DragState::kDragging && tracker.InChain(this);
}

void ScrollViewBase::DetachDragRecognizer() {
  ScrollDragTracker& tracker = ScrollDragTracker::Get();
  if (!tracker.InChain(this)) return;
  ScrollViewBase* outer = tracker.chain.front().view;
  // The listeners are removed from the outermost view, whichever view of the chain asks.
  if (outer->tracked_pointer_ >= 0) outer->RemoveTouchListeners(0, outer->tracked_pointer_, 0x40);
}

int32_t ScrollViewBase::OnFrontPressDirect(WidgetEvent* event) {
  if (event == nullptr) return 0;
  const int32_t pointer = static_cast<int32_t>(event->data & 0xFF);
  if (tracked_pointer_ != -1 && environment_ != nullptr) {
    if (ListenerTable* table = environment_->TouchSource(0); table != nullptr) {
      // A further press while a pointer is tracked shares that pointer's listener with the new
      // one. The lookup needs the old index, so it precedes OnPress.
      SharedRef<Listener> ref =
          table->Find(tracked_pointer_, 50, reinterpret_cast<uintptr_t>(this));
      if (ref.Get() != nullptr) (void)table->Add(pointer, 50, ref);
    }
  }
  return ScrollDragTracker::Get().OnPress(this, pointer);
}

int32_t ScrollViewBase::OnFrontRelease(WidgetEvent* event) {
  if (event == nullptr || HandlesPointer(event)) {
    ScrollDragTracker& tracker = ScrollDragTracker::Get();
    // Takes in the last movement while the drag is still on; after End it would come too late. A
    // null event is handled as a release too.
    tracker.PollPointer();
    tracker.End();
  }
  return 0;
}

int32_t ScrollViewBase::OnFrontPress(WidgetEvent* event) {
  if (HandlesPointer(event)) (void)ScrollDragTracker::Get().TryCapture(this);
  return 1;
}

int32_t ScrollViewBase::OnFrontPanelRelease(WidgetEvent* event) { return 1; }

int32_t ScrollViewBase::OnFrontMove(WidgetEvent* event) {
  if (!HandlesPointer(event)) return 0;
  return ScrollDragTracker::Get().TryStartDrag(this) ? 1 : 0;
}

int32_t ScrollViewBase::OnFrontCapturedMove(WidgetEvent* event) {
  if (!HandlesPointer(event) || CaptureCount() == 0) return 0;
  ScrollDragTracker& tracker = ScrollDragTracker::Get();
  // With external set, the pointer does not drive the steps.
  if (tracker.external == 0 && !tracker.chain.empty()) {
    tracker.Step(tracker.chain.front().view->GetPointerPoint() - tracker.lastPoint);
  }
  return 1;
}

int32_t ScrollViewBase::OnPointerTrackMove(WidgetEvent* event) {
  if (tracked_pointer_ == -1) return 0;
  ScrollDragTracker& tracker = ScrollDragTracker::Get();
  if (tracker.external == 0 && !tracker.chain.empty()) {
    tracker.Step(tracker.chain.front().view->GetPointerPoint() - tracker.lastPoint);
  }
  return 1;
}

int32_t ScrollViewBase::OnDirectScroll(WidgetEvent* event) {
  if (tracked_pointer_ == -1 || event == nullptr) return 0;
  ScrollDragTracker& tracker = ScrollDragTracker::Get();
  if (tracker.external == 0) {
    // Forcing the dragging state makes Step skip the threshold and axis decision, and direct makes
    // ApplyDrag skip the clamping.
    tracker.state = DragState::kDragging;
    tracker.axisMode = kAxesBoth;
    tracker.direct = 1;
    const Vector2 v(std::bit_cast<float>(event->param[0]), std::bit_cast<float>(event->param[1]));
    tracker.Step(-v);
  }
  return 1;
}

int32_t ScrollViewBase::OnScrollVelocity(WidgetEvent* event) {
  if (!HandlesPointer(event)) return 0;
  // The tracker's flick recognizer posts the velocity as the first two
  // parameters.
  const Vector2 v(std::bit_cast<float>(event->param[0]), std::bit_cast<float>(event->param[1]));
  ScrollDragTracker& tracker = ScrollDragTracker::Get();
  if (!tracker.chain.empty()) {
    ScrollViewBase* outer = tracker.chain.front().view;
    // Only the first velocity event without a capture starts the drag; once captured, later ones
    // change nothing here.
    if (outer->CaptureCount() == 0) {
      tracker.lastVelocityEventTime = ScrollNow();
      (void)outer->CaptureTouch(0, outer->tracked_pointer_, 1);
      // A velocity becomes one frame's movement: 1200 units per second at a frame time of 1/60 s
      // is 20 units. Deciding the axes first takes a pressed tracker to dragging, so Step applies
      // the movement even below the drag threshold.
      const Vector2 step = v * ScrollFrameTime();
      tracker.DecideAxes(step, false);
      tracker.Step(step);
    }
  }
  return 1;
}

int32_t ScrollViewBase::OnFrontGesture7(WidgetEvent* event) { return HandlesPointer(event) ? 1 : 0; }

}  // namespace qel::widget
