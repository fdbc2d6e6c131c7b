// Scrolling driven by recognizer values (a front flick, a finger that keeps
// scrolling) and by the rear panel, which has no screen position: a rear
// touch scrolls the best visible scroll view inside the touched one.
#include <algorithm>
#include <cmath>

#include "framework/runtime/time/elapsed_clock.h"
#include "framework/runtime/timer/frame_timer.h"
#include "framework/widget/classes/scroll_view_base/scroll_animation.h"
#include "framework/widget/classes/scroll_view_base/scroll_bar_presenter.h"
#include "framework/widget/classes/scroll_view_base/scroll_drag_tracker.h"
#include "framework/widget/classes/scroll_view_base/scroll_tuning_table.h"
#include "framework/widget/classes/scroll_view_base/scroll_view_base.h"
#include "framework/widget/classes/scroll_view_base/scroll_view_parent.h"
#include "framework/widget/environment/environment.h"
#include "framework/widget/event/widget_event.h"
#include "framework/widget/gesture/flick_params.h"
#include "framework/widget/gesture/flick_recognizer.h"
#include "framework/widget/gesture/gesture_codes.h"
#include "framework/widget/gesture/touch_track_recognizer_b.h"

namespace qel::widget {
namespace {

// The decay time of a flick's start velocity, ms.
constexpr float kFlickDecayMs = 1000.0f;
// A rear target must be shown at least this much.
constexpr float kRearShowRatio = 0.95f;
// This is an area, not a length: an overlap of 0.5 by 1 is too small.
constexpr float kRearMinOverlap = 1.0f;

// The cast is unchecked, so the reference must come from a lookup with kFlickListenerKey. An empty
// reference gives null, which callers test.
FlickRecognizer* AsFlick(const SharedRef<Listener>& ref) {
  return static_cast<FlickRecognizer*>(ref.Get());
}

// Any mode other than 0 or 1 means both axes.
uint32_t AxesOfMode(int32_t mode) { return mode == 0 ? kAxisX : (mode == 1 ? kAxisY : kAxesBoth); }

// Works for flick and track listeners alike, since it reads just the pointer mask. Bit p stands
// for pointer p, and an empty reference gives no pointers.
uint32_t PointerMaskOf(const SharedRef<Listener>& ref) {
  auto* recognizer = static_cast<MultiPointerRecognizer*>(ref.Get());
  return recognizer != nullptr ? recognizer->tracked_mask_ : 0;
}

float OverlapArea(const Rect& a, const Rect& b) {
  const float w = std::min(a.GetMaxX(), b.GetMaxX()) - std::max(a.GetMinX(), b.GetMinX());
  const float h = std::min(a.GetMaxY(), b.GetMaxY()) - std::max(a.GetMinY(), b.GetMinY());
  // Both sides must be positive: for rectangles apart in x and in y, two negative lengths would
  // multiply to a positive area. Squares from (0, 0) to (10, 10) and from (5, 5) to (20, 20) share
  // 5 by 5, so 25.
  return w > 0.0f && h > 0.0f ? w * h : 0.0f;
}

// Which of two widgets is drawn in front: a later sibling branch wins, a
// deeper widget wins over its ancestor.
bool DrawnInFront(WidgetBase* candidate, WidgetBase* current) {
  if (candidate->IsAncestorOf(current, 0) != nullptr) return false;
  if (current->IsAncestorOf(candidate, 0) != nullptr) return true;
  std::vector<WidgetBase*> a;
  std::vector<WidgetBase*> b;
  // Both paths are stored root first, so the first index at which they differ marks the two
  // sibling branches below the common ancestor.
  for (WidgetBase* w = candidate; w != nullptr; w = w->parent_) a.insert(a.begin(), w);
  for (WidgetBase* w = current; w != nullptr; w = w->parent_) b.insert(b.begin(), w);
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  // Index 0 means the widgets share no root, and a path that has run out leaves no sibling pair to
  // compare. Neither case puts the candidate in front.
  if (i == 0 || i >= a.size() || i >= b.size()) return false;
  // The sibling met first is drawn behind. With children A then B, a candidate under B meets A,
  // the current branch, first and so wins.
  for (WidgetBase* c = a[i - 1]->first_child_; c != nullptr; c = c->next_sibling_) {
    if (c == a[i]) return false;
    if (c == b[i]) return true;
  }
  return false;
}

}  // namespace

// Needs a chain that is already built. OnFrontFlick continues the pressed chain, while
// BeginRearFlick builds and begins a new one first; calling Begin after this would wipe the state
// set here.
void ScrollDragTracker::StartExternalDrag(uint32_t axes, const Vector2& v, float decay_ms) {
  for (ChainEntry& e : chain) e.snapId = -1;
  // Each axis goes to the first view, from the innermost outward, that scrolls it. If the inner
  // view scrolls y, the outer one both, and both axes are asked for, the inner view's vertical bar
  // and the outer view's horizontal bar become active.
  uint32_t left = axes;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    ScrollViewBase* view = it->view;
    const uint32_t taken = left & view->scroll_axes_;
    if (view->bar_presenter_ != nullptr) {
      if ((taken & kAxisX) != 0) view->bar_presenter_->SetBarActive(view->horizontal_bar_, true);
      if ((taken & kAxisY) != 0) view->bar_presenter_->SetBarActive(view->vertical_bar_, true);
    }
    left &= ~taken;
  }
  state = DragState::kDragging;
  axisMode = axes;
  // This flag makes End release with zero velocity and switch the bars off again.
  external = 1;
  flingVelocity = v;
  flingDuration = decay_ms;
  // The start is taken from the system clock, not from ScrollNow, and ExternalStep must measure
  // with the same clock.
  flingStart = GetSystemTimeBase();
}

void ScrollDragTracker::ExternalStep(const Vector2& requested) {
  const float t = static_cast<float>(GetSystemTimeBase() - flingStart) / 1000.0f;
  // The start velocity fades linearly to zero: 800 with a duration of 1000 ms is 600 after 250 ms.
  // The test also protects the division, because elapsed time is not negative and a duration of 0
  // never passes it.
  const Vector2 fling = t < flingDuration ? flingVelocity * (1.0f - t / flingDuration) : Vector2();
  // The recognizer's value gives the direction and the larger of the two magnitudes gives the
  // speed: -200 against a fling of 600 yields -600. A value of 0 stops the axis even while the
  // fling is still fading.
  const auto pick = [](float v, float f) {
    if (v == 0.0f) return 0.0f;
    const float speed = std::max(std::fabs(v), std::fabs(f));
    return v > 0.0f ? speed : -speed;
  };
  const Vector2 speed(pick(requested.x, fling.x), pick(requested.y, fling.y));
  // Speeds are per second, so the frame's time step turns them into the distance for this frame.
  Step(speed * ScrollFrameTime());
  uint32_t left = axisMode;
  // The loop walks a copy, so a chain changed during a bar update does not invalidate the
  // iterators. Axes are shared out as in StartExternalDrag, so the bars made active there get the
  // speed.
  const std::vector<ChainEntry> views = chain;
  for (auto it = views.rbegin(); it != views.rend(); ++it) {
    const uint32_t taken = left & it->view->scroll_axes_;
    if (taken != 0) it->view->UpdateBarSpeed(taken);
    left &= ~taken;
  }
}

// Looks for candidates strictly below `view`, on the same screen, and measures them against the
// part of `view` that lies on the screen. When none qualifies, `view` itself is returned without
// those tests.
ScrollViewBase* ScrollDragTracker::RearTarget(ScrollViewBase* view) {
  const Rect view_rect = view->GetScreenRect();
  Rect limit = view_rect;
  if (WidgetBase* root = view->screen_; root != nullptr) {
    limit = Rect::Intersection(root->GetScreenRect(), view_rect);
  }
  ScrollViewBase* best = nullptr;
  float best_overlap = 0.0f;
  for (ScrollViewBase* c : views_) {
    if (c == view || c->screen_ != view->screen_) continue;
    if (view->IsAncestorOf(c, 0) == nullptr) continue;
    if (c->IsRearTouchEnabled() == 0 || c->show_ratio_ < kRearShowRatio) continue;
    const float overlap = OverlapArea(c->GetScreenRect(), limit);
    if (overlap < kRearMinOverlap) continue;
    // Drawing order comes first, so a nested scroll view beats the one around it even with a
    // smaller overlap. Overlap decides only when neither is in front, and on equal areas the later
    // entry of views_ wins.
    if (best == nullptr || DrawnInFront(c, best) ||
        (!DrawnInFront(best, c) && overlap >= best_overlap)) {
      best = c;
      best_overlap = overlap;
    }
  }
  return best != nullptr ? best : view;
}

void ScrollDragTracker::BeginRearTouch(ScrollViewBase* view, int32_t pointer) {
  // The chain queries read the member, so the chain is swapped in briefly and put back before
  // anything is attached. A drag in progress keeps its own chain, and the axes must be read before
  // the restore.
  const std::vector<ChainEntry> saved = chain;
  BuildChain(view);
  const bool refused = !CanStartDrag() || UnionScrollAxes() == 0;
  const uint32_t axes = UnionScrollAxes();
  const uint32_t overflow = ChainOverflowAxes();
  ScrollViewBase* outer = chain.empty() ? nullptr : chain.front().view;
  chain = saved;  // the chain built here was only a look
  if (refused || outer == nullptr) return;
  const Rect area = outer->GetScreenRect();
  // The capture recognizer first: while it holds the pointer, the rear
  // finger belongs to this chain of views and to no other listener.
  (void)outer->AttachTouchCaptureRecognizer(1, pointer, 0x80, nullptr);
  (void)outer->AttachTouchTrackRecognizer(1, pointer, 0x10, &area);
  // The flick recognizer is added only when content overflows. Without it the lookup below
  // normally finds nothing, and capture and tracking remain attached.
  if (overflow != 0) (void)outer->AttachFlickRecognizer(1, pointer, 0x40, &area);
  Environment* env = outer->environment_;
  ListenerTable* table = env != nullptr ? env->TouchSource(1) : nullptr;
  if (table == nullptr) return;
  FlickRecognizer* flick =
      AsFlick(table->Find(pointer, kFlickListenerKey, reinterpret_cast<uintptr_t>(outer)));
  if (flick == nullptr) return;
  FlickParams params;
  flick->GetFlickParams(&params);
  // The mode comes from the axes the views can scroll, whereas OnPress uses those that overflow.
  const int32_t mode = axes == kAxisX ? 0 : (axes == kAxisY ? 1 : 2);
  ScrollTuningTable::Get().FillRecognizer(&params, true, mode, outer->size_.y);
  flick->SetFlickParams(&params);
}

void ScrollDragTracker::BeginRearFlick(uint32_t axes, ScrollViewBase* view, const Vector2& v,
                                       float decay_ms) {
  // The chain starts at the target, which may lie deeper than the touched view. Begin then clears
  // the samples, so the caller has to measure v beforehand.
  BuildChain(RearTarget(view));
  StopChainMotion(true);
  Begin();
  direct = 0;
  StartExternalDrag(axes, v, decay_ms);
}

void ScrollDragTracker::BeginRearDrag(ScrollViewBase* view) {
  BuildChain(RearTarget(view));
  // Begin resets the axes and the state, so a drag that is already running has both put back and
  // keeps its direction. Otherwise DecideAxes below starts from a fresh press.
  if (state == DragState::kDragging) {
    const uint32_t mode = axisMode;
    Begin();
    axisMode = mode;
    state = DragState::kDragging;
  } else {
    Begin();
  }
  direct = 0;
  // Begin has just set this to the current frame. Moving it back one frame gives the first
  // movement a time span to be measured over.
  lastSampleTime = FrameTimer::GetPreviousFrameTime();
  const Vector2 d = GetRearTrackDelta();
  DecideAxes(d, true);
  Step(d);
}

// The listener is looked up under the outermost view of the current chain. The lowest pointer that
// reports a track state supplies the movement, so a second finger adds nothing; no chain, table or
// state gives zero.
Vector2 ScrollDragTracker::GetRearTrackDelta() {
  if (chain.empty()) return Vector2();
  ScrollViewBase* outer = chain.front().view;
  Environment* env = outer->environment_;
  ListenerTable* table = env != nullptr ? env->TouchSource(1) : nullptr;
  if (table == nullptr) return Vector2();
  for (int32_t p = 0; p < kTouchPointers; ++p) {
    SharedRef<Listener> ref = table->Find(p, kTrackListenerKey, reinterpret_cast<uintptr_t>(outer));
    auto* track = static_cast<TouchTrackRecognizerB*>(ref.Get());
    if (track == nullptr) continue;
    float a = 0.0f, b = 0.0f, c = 0.0f, d = 0.0f;
    if (track->GetTrackState(&a, &b, &c, &d) != 0) return Vector2(a, b);
  }
  return Vector2();
}

// ---- The view's handlers.

int32_t ScrollViewBase::PruneRearPointers() {
  // Returns 1 when the view holds no rear pointer, including when it held none to begin with. With
  // mask 101 in binary and the code 0x42 on pointer 0, the mask becomes 100 and the result is 0.
  if (pointer_mask_ == 0) return 1;
  if (environment_ != nullptr) {
    for (int32_t p = 0; p < kTouchPointers; ++p) {
      if (environment_->pointers_[1][p].ray.subCode == 0x42) pointer_mask_ &= ~(1u << p);
    }
  }
  return pointer_mask_ == 0 ? 1 : 0;
}

// The lowest pointer with a matching listener wins. Callers keep the returned reference while they
// use the raw recognizer pointer taken from it.
SharedRef<Listener> ScrollViewBase::FindRearListener(int32_t listener_id) {
  ListenerTable* table = environment_ != nullptr ? environment_->TouchSource(1) : nullptr;
  if (table == nullptr) return SharedRef<Listener>();
  for (int32_t p = 0; p < kTouchPointers; ++p) {
    SharedRef<Listener> ref = table->Find(p, listener_id, reinterpret_cast<uintptr_t>(this));
    if (ref.Get() != nullptr) return ref;
  }
  return SharedRef<Listener>();
}

int32_t ScrollViewBase::OnFrontFlick(WidgetEvent* event) {
  if (!HandlesPointer(event)) return 0;
  ScrollDragTracker& tracker = ScrollDragTracker::Get();
  // The fling speed comes from the tracker's own samples; the recognizer below supplies just the
  // axes.
  const Vector2 v = tracker.ReleaseVelocity();
  if (CaptureCount() == 0) (void)CaptureTouch(0, tracked_pointer_, 1);
  uint32_t axes = kAxesBoth;
  // If no recognizer is found, the drag still starts on both axes, but this 1 ms duration ends the
  // fling almost at once.
  float decay = 1.0f;
  if (ListenerTable* table = environment_ != nullptr ? environment_->TouchSource(0) : nullptr;
      table != nullptr) {
    FlickRecognizer* flick = AsFlick(
        table->Find(tracked_pointer_, kFlickListenerKey, reinterpret_cast<uintptr_t>(this)));
    if (flick != nullptr) {
      FlickParams params;
      flick->GetFlickParams(&params);
      axes = AxesOfMode(params.axisMode);
      decay = kFlickDecayMs;
    }
  }
  tracker.StartExternalDrag(axes, v, decay);
  return 1;
}

int32_t ScrollViewBase::OnFrontTrackScroll(WidgetEvent* event) {
  if (!HandlesPointer(event)) return 0;
  ListenerTable* table = environment_ != nullptr ? environment_->TouchSource(0) : nullptr;
  if (table == nullptr) return 0;
  FlickRecognizer* flick = AsFlick(
      table->Find(tracked_pointer_, kFlickListenerKey, reinterpret_cast<uintptr_t>(this)));
  float a = 0.0f, b = 0.0f;
  // Without a recognizer or an inertia value the event is reported as not handled and the content
  // does not move.
  if (flick == nullptr || flick->GetInertia(&a, &b) == 0) return 0;
  const ScrollTuningTable& t = ScrollTuningTable::Get();
  // The inertia values are scaled per axis to a speed; ExternalStep applies the frame time, so it
  // must not be multiplied in here.
  ScrollDragTracker::Get().ExternalStep(Vector2(a * t.frontMaxSpeed[0] * t.FrontUnit(),
                                                b * t.frontMaxSpeed[1] * t.FrontUnit()));
  return 1;
}

int32_t ScrollViewBase::OnRearPress(WidgetEvent* event) {
  if (event == nullptr) return 0;
  // The pointer index is the low byte of the event data.
  ScrollDragTracker::Get().BeginRearTouch(this, static_cast<int32_t>(event->data & 0xFF));
  return 1;
}

int32_t ScrollViewBase::OnRearRelease(WidgetEvent* event) {
  // With an event, the run ends when the last held rear pointer is gone, so lifting one of two
  // fingers keeps it going. A null event ends it regardless of the mask.
  if (event != nullptr) {
    if (pointer_mask_ == 0) return 0;
    if (PruneRearPointers() == 1) ScrollDragTracker::Get().End();
  } else {
    ScrollDragTracker::Get().End();
  }
  return 0;
}

namespace {

// Takes the rear pointers of the listener for the view, ending a tracker
// run first when the view held none (the marker keeps the view's own rear
// listeners while the old chain is released).
void TakeRearPointers(ScrollViewBase* view, const SharedRef<Listener>& listener) {
  if (view->pointer_mask_ == 0) {
    view->pointer_mask_ = kRearReleaseMarker;
    ScrollDragTracker::Get().End();
  }
  // The listener's mask replaces the marker, and the view then captures each of those pointers on
  // the rear source.
  view->pointer_mask_ = PointerMaskOf(listener);
  for (int32_t p = 0; p < kTouchPointers; ++p) {
    if ((view->pointer_mask_ & (1u << p)) != 0) (void)view->CaptureTouch(1, p, 1);
  }
}

}  // namespace

int32_t ScrollViewBase::OnRearFlick(WidgetEvent* event) {
  if (event == nullptr) return 0;
  ScrollDragTracker& tracker = ScrollDragTracker::Get();
  // The velocity has to be read first: BeginRearFlick calls Begin, which clears the samples it is
  // computed from.
  const Vector2 v = tracker.ReleaseVelocity();
  SharedRef<Listener> listener = FindRearListener(kFlickListenerKey);
  FlickRecognizer* flick = AsFlick(listener);
  // This test precedes TakeRearPointers, so a missing recognizer leaves the tracker's current run
  // untouched.
  if (flick == nullptr) return 0;
  TakeRearPointers(this, listener);
  FlickParams params;
  flick->GetFlickParams(&params);
  tracker.BeginRearFlick(AxesOfMode(params.axisMode), this, v, kFlickDecayMs);
  return 1;
}

int32_t ScrollViewBase::OnRearTrackScroll(WidgetEvent* event) {
  // The mask is non-zero only after a rear flick or drag start has taken the pointers, so earlier
  // scroll events are ignored.
  if (event == nullptr || pointer_mask_ == 0) return 0;
  SharedRef<Listener> listener = FindRearListener(kFlickListenerKey);
  FlickRecognizer* flick = AsFlick(listener);
  if (flick == nullptr) return 0;
  // The mask is renewed before the inertia test, so it follows the fingers even when this event
  // moves nothing.
  pointer_mask_ = PointerMaskOf(listener);
  float a = 0.0f, b = 0.0f;
  if (flick->GetInertia(&a, &b) == 0) return 0;
  const ScrollTuningTable& t = ScrollTuningTable::Get();
  ScrollDragTracker::Get().ExternalStep(
      Vector2(a * t.rearMaxSpeed[0] * t.RearUnit(), b * t.rearMaxSpeed[1] * t.RearUnit()));
  return 1;
}

int32_t ScrollViewBase::OnRearDragStart(WidgetEvent* event) {
  if (event == nullptr) return 0;
  SharedRef<Listener> listener = FindRearListener(kTrackListenerKey);
  if (listener.Get() == nullptr) return 0;
  // An old run has to end on its own chain before BeginRearDrag builds a new one. If the view
  // already holds pointers there is no End, which lets BeginRearDrag carry a running drag's axes
  // over.
  TakeRearPointers(this, listener);
  ScrollDragTracker::Get().BeginRearDrag(this);
  return 1;
}

int32_t ScrollViewBase::OnRearDrag(WidgetEvent* event) {
  if (event == nullptr || pointer_mask_ == 0) return 0;
  SharedRef<Listener> listener = FindRearListener(kTrackListenerKey);
  if (listener.Get() == nullptr) return 0;
  pointer_mask_ = PointerMaskOf(listener);
  ScrollDragTracker& tracker = ScrollDragTracker::Get();
  const Vector2 d = tracker.GetRearTrackDelta();
  // The axes are decided before the step, as in BeginRearDrag, so the same movement that settles
  // an axis is also applied.
  tracker.DecideAxes(d, true);
  tracker.Step(d);
  return 1;
}

}  // namespace qel::widget
