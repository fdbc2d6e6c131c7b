// ScrollDragTracker: the chain, press, begin, refresh, release and the
// list of live views.
#include "framework/widget/classes/scroll_view_base/scroll_drag_tracker.h"

#include <algorithm>
#include <cmath>

#include "framework/runtime/input/input_manager.h"
#include "framework/runtime/timer/frame_timer.h"
#include "framework/runtime/time/elapsed_clock.h"
#include "framework/widget/classes/scroll_view_base/flick_recognizer.h"
#include "framework/widget/classes/scroll_view_base/flick_velocity.h"
#include "framework/widget/classes/scroll_view_base/scroll_animation.h"
#include "framework/widget/classes/scroll_view_base/scroll_bar_presenter.h"
#include "framework/widget/classes/scroll_view_base/scroll_clock_testing.h"
#include "framework/widget/classes/scroll_view_base/scroll_pass_listener.h"
#include "framework/widget/classes/scroll_view_base/scroll_tuning_table.h"
#include "framework/widget/classes/scroll_view_base/scroll_view_base.h"
#include "framework/widget/classes/scroll_view_base/scroll_view_parent.h"
#include "framework/widget/classes/scrollbar/scrollbar.h"
#include "framework/widget/environment/environment.h"
#include "framework/widget/gesture/flick_params.h"
#include "framework/widget/gesture/flick_recognizer.h"
#include "framework/widget/gesture/gesture_codes.h"

namespace qel::widget {
namespace {

// A missing bar counts as no touch bar, so callers can pass a view's bar pointers unchecked. The
// const_cast is there because IsKindOf is called on a non-const bar.
bool IsTouchBar(const Scrollbar* bar) {
  return bar != nullptr && const_cast<Scrollbar*>(bar)->IsKindOf(kScrollbarTouchTypeName) != 0;
}

float Squared(const Vector2& v) { return v.x * v.x + v.y * v.y; }

// True when w lies in the subtree below `outer`.
bool IsInside(const WidgetBase* w, const WidgetBase* outer) {
  // The walk starts at the parent, so a widget is not inside itself.
  for (const WidgetBase* a = w->parent_; a != nullptr; a = a->parent_) {
    if (a == outer) return true;
  }
  return false;
}

}  // namespace

namespace {
// Zero stands for "no override", so a test cannot set the time to 0; passing 0 gives the clock
// back to FrameTimer.
uint64_t g_now_override = 0;
}  // namespace

void SetScrollNowForTesting(uint64_t now_us) { g_now_override = now_us; }

uint64_t ScrollNow() { return g_now_override != 0 ? g_now_override : FrameTimer::GetFrameTime(); }

float ScrollFrameTime() { return FramePeriod * FrameStep(); }

Vector2 MaskAxes(const Vector2& v, uint32_t mask) {
  return Vector2((mask & kAxisX) != 0 ? v.x : 0.0f, (mask & kAxisY) != 0 ? v.y : 0.0f);
}

ScrollDragTracker::ScrollDragTracker() : flingStart(GetSystemTimeBase()) {}

ScrollDragTracker& ScrollDragTracker::Get() {
  static ScrollDragTracker tracker;
  return tracker;
}

// Live views and the pass listener stay registered, as do the old press points and times; Begin
// writes the points and times again at the next press.
void ScrollDragTracker::ResetForTesting() {
  chain.clear();
  samples.clear();
  state = DragState::kIdle;
  direct = external = rearDriven = listenerRemovalPending = 0;
  axisMode = 0;
}

// ---- Live views.

void ScrollDragTracker::AddView(ScrollViewBase* view) {
  // One listener serves all live views: it is made with the first view and dropped by
  // RemoveLiveView with the last. Views are stored without a duplicate check and removed one entry
  // at a time, so each AddView needs its own RemoveLiveView.
  if (views_.empty() && pass_listener_.Get() == nullptr) {
    MustTest<SharedRef<ScrollViewPassListener>> made_pass_listener =
        MakeShared<ScrollViewPassListener>();
    pass_listener_ = made_pass_listener ? made_pass_listener.Take() : nullptr;
    (void)InputManager::AddListener(SharedRef<::qel::InputListener>(pass_listener_));
  }
  views_.push_back(view);
}

void ScrollDragTracker::RemoveLiveView(ScrollViewBase* view) {
  auto it = std::find(views_.begin(), views_.end(), view);
  // An unknown view leaves before the listener test, so a stray call cannot drop the listener.
  if (it == views_.end()) return;
  views_.erase(it);
  if (views_.empty() && pass_listener_.Get() != nullptr) {
    (void)InputManager::RemoveListener(SharedRef<::qel::InputListener>(pass_listener_));
    pass_listener_.Reset();
  }
}

// ---- Chain queries.

bool ScrollDragTracker::InChain(const ScrollViewBase* view) const {
  for (const ChainEntry& e : chain) {
    if (e.view == view) return true;
  }
  return false;
}

// The result is a union: an inner view overflowing in y and an outer one in x give both axes,
// although neither view could use the whole movement alone.
uint32_t ScrollDragTracker::ChainOverflowAxes() const {
  uint32_t axes = 0;
  for (const ChainEntry& e : chain) axes |= e.view->overflow_axes_;
  return axes;
}

uint32_t ScrollDragTracker::UnionScrollAxes() const {
  uint32_t axes = 0;
  for (const ChainEntry& e : chain) axes |= e.view->scroll_axes_;
  return axes;
}

// One touch bar on a view of the chain is enough to refuse the drag, whether or not the finger is
// on it. PressWasOnBar asks the narrower question, and for the innermost view alone.
bool ScrollDragTracker::CanStartDrag() const {
  for (const ChainEntry& e : chain) {
    if (IsTouchBar(e.view->horizontal_bar_) || IsTouchBar(e.view->vertical_bar_)) return false;
  }
  return true;
}

bool ScrollDragTracker::PressWasOnBar() const {
  if (chain.empty()) return false;
  ScrollViewBase* v = chain.back().view;
  Environment* env = v->environment_;
  if (env == nullptr || v->tracked_pointer_ < 0) return false;
  for (Scrollbar* bar : {v->horizontal_bar_, v->vertical_bar_}) {
    if (!IsTouchBar(bar)) continue;
    for (const HitRecord& r : env->hit_log_) {
      if (r.widget == bar && r.pointer == v->tracked_pointer_) return true;
    }
  }
  return false;
}

bool ScrollDragTracker::ChainHasCapture() const {
  if (chain.empty()) return false;
  ScrollViewBase* v = chain.back().view;
  Environment* env = v->environment_;
  if (env == nullptr) return false;
  // The search starts just after the innermost view's own record for this pointer, so that record
  // does not count. When the view has no such record, the search covers the whole log.
  auto it = env->hit_log_.begin();
  for (auto at = env->hit_log_.begin(); at != env->hit_log_.end(); ++at) {
    if (at->widget == v && at->pointer == v->tracked_pointer_) {
      it = std::next(at);
      break;
    }
  }
  for (; it != env->hit_log_.end(); ++it) {
    if (it->pointer == v->tracked_pointer_ && it->widget != nullptr &&
        (it->widget->gesture_flags_ & 0x20) != 0) {
      return true;
    }
  }
  return false;
}

// ---- Press and begin.

void ScrollDragTracker::BuildChain(ScrollViewBase* view) {
  // The walk up the parents meets the innermost view first, so the result is reversed:
  // chain.front() is the outermost view and chain.back() the innermost. Outer(), Refresh and the
  // reverse loops in End depend on that order. Snap ids stay -1 until Begin fills them in.
  chain.clear();
  std::vector<ScrollViewBase*> up;
  for (WidgetBase* w = view; w != nullptr; w = w->parent_) {
    if (IsScrollView(w)) up.push_back(static_cast<ScrollViewBase*>(w));
  }
  for (auto it = up.rbegin(); it != up.rend(); ++it) chain.push_back(ChainEntry{*it, -1});
}

int32_t ScrollDragTracker::OnPress(ScrollViewBase* view, int32_t pointer) {
  // Ending a rear-driven run empties the chain, so the front press can build its own. Otherwise an
  // existing chain belongs to an earlier touch, and the press returns 1 without changing it. That
  // also covers a press arriving during a release, when the chain is still filled.
  if (rearDriven != 0) End();
  if (!chain.empty()) return 1;
  Environment* env = view->environment_;
  if (env != nullptr) {
    // The deepest scroll view among the pointer's capture records; the
    // records' order follows how the touch was routed, the depth does not.
    WidgetBase* innermost = nullptr;
    for (const HitRecord& r : env->hit_log_) {
      if (r.pointer != pointer || r.panel != 0 || !IsScrollView(r.widget)) continue;
      if (innermost == nullptr || IsInside(r.widget, innermost)) innermost = r.widget;
    }
    // If a deeper scroll view has a record for this pointer, this call stops before touching the
    // chain. With no matching record, the view that was passed in is used.
    if (innermost != nullptr && innermost != view) return 0;
  }
  BuildChain(view);
  bool animating = false;
  // The pointer must be set on the views before Begin and the checks after it, since
  // PressWasOnBar, ChainHasCapture and AttachRecognizer read tracked_pointer_.
  for (const ChainEntry& e : chain) {
    e.view->SetTrackedPointer(pointer);
    if (e.view->content_parent_ != nullptr &&
        e.view->content_parent_->FindAnimation(kKeyPosition) != nullptr) {
      animating = true;
    }
  }
  Begin();
  const bool on_bar = PressWasOnBar();
  ScrollViewBase* outer = Outer();
  const uint32_t axes = ChainOverflowAxes();
  if (axes != 0 && CanStartDrag() && !on_bar) {
    const Rect area = outer->GetScreenRect();
    (void)outer->AttachFlickRecognizer(0, pointer, 0x40, &area);
    if (ListenerTable* table = env != nullptr ? env->TouchSource(0) : nullptr; table != nullptr) {
      SharedRef<Listener> ref =
          table->Find(pointer, kFlickListenerKey, reinterpret_cast<uintptr_t>(outer));
      if (auto* flick = static_cast<FlickRecognizer*>(ref.Get()); flick != nullptr) {
        FlickParams params;
        flick->GetFlickParams(&params);
        // Mode 0 is x alone, 1 is y alone and 2 is both. OnFrontFlick turns the mode back into
        // axes through AxesOfMode, so the two mappings must agree.
        const int32_t mode = axes == kAxisX ? 0 : (axes == kAxisY ? 1 : 2);
        ScrollTuningTable::Get().FillRecognizer(&params, false, mode, outer->size_.y);
        flick->SetFlickParams(&params);
      }
    }
  }
  if (!(axes != 0 && CanStartDrag() && on_bar)) {
    // Begin leaves a sample behind only if the views were still gliding, so a non-empty list means
    // this press caught moving content. The outermost view then captures the touch at once, unless
    // the finger is on a bar or a later record already holds it.
    if (!on_bar && !ChainHasCapture() && (animating || !samples.empty())) {
      (void)outer->PlaySound(kScrollSoundPress);
      (void)outer->CaptureTouch(0, pointer, 1);
      return 1;
    }
  }
  AttachRecognizer(axes);
  return 0;
}

// The chain must be built first. Begin resets the flags, axes and samples of the last run, so
// callers that need an axis mode, `external` or a release velocity must save it beforehand or set
// it afterwards.
void ScrollDragTracker::Begin() {
  axisMode = 0;
  pressPoint = lastPoint = chain.empty() ? Vector2() : Outer()->GetPointerPoint();
  direct = external = rearDriven = 0;
  state = DragState::kPressed;
  lastVelocityEventTime = 0;
  RemoveListener();
  // Glide velocities are summed while being zeroed, so the views stand still from here on and the
  // motion survives only in the sample below.
  Vector2 sum;
  for (ChainEntry& e : chain) {
    const Vector2 s = e.view->GetScrollPosition();
    e.snapId = e.view->FindSnapPointId(s);
    sum += e.view->velocity_;
    e.view->velocity_ = Vector2();
  }
  samples.clear();
  lastSampleTime = pressTime = ScrollNow();
  if (sum.x != 0.0f || sum.y != 0.0f) {
    const float frame = FramePeriod;
    // The caught glide becomes one frame of movement, so a quick release can carry it on. A sum of
    // (0, 500) squares to 250000, above the limit, and starts a y drag without waiting for
    // movement; (0, 400) gives 160000, so the sample is kept but the state stays pressed.
    AddSample(DragSample{sum * frame, static_cast<uint64_t>(frame * 1000000.0f), kDragSampleGlide});
    if (Squared(sum) > kCatchGlideSpeedSquared) {
      axisMode = (sum.x != 0.0f ? kAxisX : 0u) | (sum.y != 0.0f ? kAxisY : 0u);
      state = DragState::kDragging;
    }
  }
}

void ScrollDragTracker::AttachRecognizer(uint32_t axes) {
  RemoveListener();
  if (axes == 0 || chain.empty() || Outer()->tracked_pointer_ == -1) return;
  ScrollViewBase* outer = Outer();
  Environment* env = outer->environment_;
  ListenerTable* table = env != nullptr ? env->TouchSource(0) : nullptr;
  if (table == nullptr) return;
  // Without room for the recognizer the drag has no flick.
  MustTest<SharedRef<classes::FlickRecognizer>> recognizer = MakeShared<classes::FlickRecognizer>(
      0, outer->tracked_pointer_, reinterpret_cast<uintptr_t>(outer));
  if (!recognizer) return;
  // A factor of 0 removes the axis in which the chain has no overflow.
  recognizer->axis_factors_ = axes == kAxisX   ? Vector2(1.0f, 0.0f)
                              : axes == kAxisY ? Vector2(0.0f, 1.0f)
                                               : Vector2(1.0f, 1.0f);
  SharedRef<Listener> ref(recognizer.Take());
  // The pending flag is raised only once the table has accepted the recognizer, so RemoveListener
  // never looks for one that was not stored.
  if (table->Add(outer->tracked_pointer_, kScrollFlickListenerKey, ref) == 0) {
    listenerRemovalPending = 1;
  }
}

void ScrollDragTracker::RemoveListener() {
  if (listenerRemovalPending == 0) return;
  listenerRemovalPending = 0;
  if (chain.empty() || Outer()->tracked_pointer_ == -1) return;
  ScrollViewBase* outer = Outer();
  Environment* env = outer->environment_;
  if (ListenerTable* table = env != nullptr ? env->TouchSource(0) : nullptr; table != nullptr) {
    (void)table->Remove(outer->tracked_pointer_, kScrollFlickListenerKey,
                        reinterpret_cast<uintptr_t>(outer));
  }
}

void ScrollDragTracker::AddSample(const DragSample& sample) {
  samples.push_back(sample);
  // An eighth sample pushes out the oldest, which keeps the list within the fixed array of
  // ReleaseVelocity.
  if (static_cast<int32_t>(samples.size()) > kDragSampleLimit) samples.erase(samples.begin());
}

void ScrollDragTracker::Refresh(ScrollViewBase* view) {
  // Only the innermost view's call counts, so a chain of three nested views does not add three
  // samples for one frame.
  if (chain.empty() || chain.back().view != view) return;
  lastPoint = Outer()->GetPointerPoint();
  const uint64_t now = ScrollNow();
  // A frame without movement adds a zero displacement with its elapsed time, so a finger that
  // rests before lifting lowers the release velocity. Nothing is added before a first sample
  // exists, or when this frame has already been sampled.
  if (!samples.empty() && now != lastSampleTime) {
    AddSample(DragSample{Vector2(), now - lastSampleTime, kDragSampleMeasured});
    lastSampleTime = now;
  }
}

Vector2 ScrollDragTracker::ReleaseVelocity() const {
  MoveSample moves[kDragSampleLimit];
  int32_t n = 0;
  for (const DragSample& s : samples) {
    if (n == kDragSampleLimit) break;
    moves[n].dx = s.displacement.x;
    moves[n].dy = s.displacement.y;
    // A sample with no elapsed time is passed on as 1 microsecond, so the estimator is not given a
    // zero interval.
    moves[n].dt = s.elapsed != 0 ? s.elapsed : 1;
    moves[n].flags = s.kind == kDragSampleGlide ? kMoveSampleImposed : 0;
    ++n;
  }
  return EstimateFlickVelocity(moves, n);
}

void ScrollDragTracker::End() {
  // The releasing state blocks a nested End from a callback raised by EndTouch.
  if (chain.empty() || state == DragState::kReleasing) return;
  state = DragState::kReleasing;
  // A recognizer-driven run releases with zero velocity. For a finger drag the mask removes
  // undecided axes, so a press that never became a drag, with axisMode 0, also gives zero.
  const Vector2 v = external != 0 ? Vector2() : MaskAxes(ReleaseVelocity(), axisMode);
  // With `direct` set the views are handed no velocity, yet v still selects the branch below and
  // is stored on the innermost view.
  const Vector2 hand_on = direct != 0 ? Vector2() : v;
  if (external != 0) {
    for (const ChainEntry& e : chain) {
      e.view->velocity_ = Vector2();
      if (e.view->bar_presenter_ != nullptr) {
        e.view->bar_presenter_->SetBarActive(e.view->horizontal_bar_, false);
        e.view->bar_presenter_->SetBarActive(e.view->vertical_bar_, false);
      }
    }
  }
  external = rearDriven = 0;
  // EndTouch may destroy nothing, but a callback it raises may change the
  // chain; walk a copy.
  const std::vector<ChainEntry> ending = chain;
  if (Squared(v) < ScrollTuningTable::Get().MinFlickSpeed()) {
    for (auto it = ending.rbegin(); it != ending.rend(); ++it) {
      Vector2 none;
      it->view->EndTouch(-1, &none, hand_on);
    }
  } else {
    // The direction keeps the stronger axis and flips its sign: v = (300, -500) gives (0, 500). On
    // a tie x wins, so (200, 200) gives (-200, 0).
    const Vector2 d = std::fabs(v.y) > std::fabs(v.x) ? Vector2(0.0f, -v.y) : Vector2(-v.x, 0.0f);
    for (auto it = ending.rbegin(); it != ending.rend(); ++it) {
      // EndTouch takes the direction by pointer, so each view gets a fresh copy and cannot alter
      // what the next one sees.
      Vector2 dir = d;
      it->view->EndTouch(it->snapId, &dir, hand_on);
    }
  }
  // A callback may have emptied the chain by now, hence the second check.
  if (axisMode != 0 && !chain.empty()) chain.back().view->velocity_ = v;
  chain.clear();
  state = DragState::kIdle;
}

void ScrollDragTracker::RemoveView(ScrollViewBase* view) {
  for (size_t i = 0; i < chain.size(); ++i) {
    if (chain[i].view != view) continue;
    // Losing the outermost view ends the touch for the whole chain, while losing an inner one just
    // shortens it and the drag goes on. If End is already running, the nested call returns at once
    // and the clear below does the work.
    if (i == 0) {
      End();
      // A view being destroyed takes no velocity.
      chain.clear();
      state = DragState::kIdle;
    } else {
      chain.erase(chain.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return;
  }
}

}  // namespace qel::widget
