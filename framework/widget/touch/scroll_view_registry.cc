#include "framework/widget/touch/scroll_view_registry.h"

#include <algorithm>

#include "framework/widget/base/page_interface.h"
#include "framework/widget/base/widget_base.h"
#include "framework/widget/environment/environment.h"
#include "framework/widget/event/widget_event.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {
namespace {

constexpr float kShownEnough = 0.95f;
constexpr float kMinOverlap = 16.0f;
constexpr float kTiltLimit = 0.15707964f;
constexpr uint8_t kNotHitTestable =
    kFlag2MarkedForDeletion | kFlag2Suspended | kFlag2WaitsForChildren;

bool InsideOf(WidgetBase* w, WidgetBase* ancestor) {
  for (WidgetBase* a = w; a != nullptr; a = a->parent_) {
    if (a == ancestor) return true;
  }
  return false;
}

// The overlap area with the supplier's rectangle when the scroll view can
// take a rear touch; a negative value when it cannot.
float CandidateOverlap(WidgetBase* s, const Rect& supplier_rect, ScreenProjection* projection) {
  if (s->IsRearTouchEnabled() == 0) return -1.0f;
  if ((s->accepted_mask_ & kEventPanelTouch) == 0) return -1.0f;
  if ((s->state_flags1_ & kFlag1InputReachable) == 0) return -1.0f;
  if (!(s->cumulative_show_ratio_ >= kShownEnough)) return -1.0f;
  if ((s->state_flags2_ & kNotHitTestable) != 0) return -1.0f;
  for (WidgetBase* a = s->parent_; a != nullptr; a = a->parent_) {
    if (a->child_hit_block_ == 1) return -1.0f;
  }
  Environment* environment = s->environment_;
  if (environment != nullptr && environment->touch_restriction_widget_ != nullptr &&
      !InsideOf(s, environment->touch_restriction_widget_)) {
    return -1.0f;
  }
  if (s->IsTilted(1, 1, 1, kTiltLimit)) return -1.0f;
  const float area =
      Rect::Intersection(supplier_rect, s->GetTouchScreenRect(projection)).GetArea();
  return area > kMinOverlap ? area : -1.0f;
}

int32_t ScreenIndex(Environment* environment, WidgetBase* w) {
  if (environment == nullptr || w == nullptr) return -1;
  for (size_t i = 0; i < environment->screens_.size(); ++i) {
    if (environment->screens_[i] == w->screen_) return static_cast<int32_t>(i);
  }
  return -1;
}

int32_t DepthOf(WidgetBase* w) {
  int32_t depth = 0;
  for (WidgetBase* a = w->parent_; a != nullptr; a = a->parent_) ++depth;
  return depth;
}

WidgetBase* LiftBy(WidgetBase* w, int32_t levels) {
  for (; levels > 0 && w != nullptr; --levels) w = w->parent_;
  return w;
}

// True when a comes before b in their common parent's child list.
bool ComesBefore(WidgetBase* a, WidgetBase* b) {
  for (WidgetBase* s = a->next_sibling_; s != nullptr; s = s->next_sibling_) {
    if (s == b) return true;
  }
  return false;
}

// Whether the candidate x (overlap ox) lies above the best so far b (ob).
// On one screen the two chains of ancestors are compared from the root
// down, up to the shorter one's length: at the first place where they
// differ the later sibling lies above (or, for the two views themselves,
// the larger overlap); with no difference the deeper one lies inside the
// other, above it. The chains are walked in place, every event meets them.
bool LiesAbove(WidgetBase* x, float ox, WidgetBase* b, float ob) {
  if (x->screen_ != b->screen_) {
    Environment* environment = x->environment_ != nullptr ? x->environment_ : b->environment_;
    return ScreenIndex(environment, b) < ScreenIndex(environment, x);
  }
  const int32_t dx = DepthOf(x);
  const int32_t db = DepthOf(b);
  // The two elements at the last index both chains have.
  WidgetBase* ax = LiftBy(x, dx - std::min(dx, db));
  WidgetBase* ab = LiftBy(b, db - std::min(dx, db));
  if (ax == ab) return dx > db;
  // Up to the first index at which they differ: the last one whose
  // parents are the same.
  while (ax->parent_ != ab->parent_) {
    ax = ax->parent_;
    ab = ab->parent_;
  }
  if (ax == x && ab == b) return ox > ob;
  return ComesBefore(ab, ax);
}

}  // namespace

ScrollViewRegistry& ScrollViewRegistry::Get() {
  static ScrollViewRegistry registry;
  return registry;
}

int32_t ScrollViewRegistry::Register(WidgetBase* scroll_view) {
  if (scroll_view == nullptr) return kWidgetRefused;
  if (supplier == nullptr) {
    if (factory != nullptr) supplier = factory(scroll_view->environment_, this);
    if (supplier == nullptr) return kWidgetRefused;
  }
  if (!scrollViews.PushBack(scroll_view)) return kWidgetRefused;
  (void)scroll_view->destroy_callbacks_.PushBack(
      DestroyCallback{&ScrollViewRegistry::OnScrollViewDestroyed, reinterpret_cast<uintptr_t>(this)});
  return kWidgetOk;
}

void ScrollViewRegistry::Remove(WidgetBase* scroll_view) {
  for (int32_t i = 0; i < scrollViews.Count(); ++i) {
    if (scrollViews[i] == scroll_view) {
      (void)scrollViews.EraseRange(i, i + 1);
      break;
    }
  }
  if (scrollViews.IsEmpty() && supplier != nullptr) {
    WidgetBase* s = supplier;
    supplier = nullptr;
    s->Destroy();
  }
}

void ScrollViewRegistry::Unregister(WidgetBase* scroll_view) {
  if (scroll_view == nullptr) return;
  Array<DestroyCallback>& hooks = scroll_view->destroy_callbacks_;
  for (int32_t i = 0; i < hooks.Count(); ++i) {
    if (hooks[i].function == &ScrollViewRegistry::OnScrollViewDestroyed &&
        hooks[i].word == reinterpret_cast<uintptr_t>(this)) {
      (void)hooks.EraseRange(i, i + 1);
      break;
    }
  }
  Remove(scroll_view);
}

void ScrollViewRegistry::OnScrollViewDestroyed(WidgetBase* scroll_view, uintptr_t registry) {
  if (registry != 0) reinterpret_cast<ScrollViewRegistry*>(registry)->Remove(scroll_view);
}

WidgetBase* ChooseRearScrollTarget(ScrollViewRegistry* registry) {
  if (registry == nullptr || registry->supplier == nullptr) return nullptr;
  const Rect r = registry->supplier->GetTouchScreenRect();
  WidgetBase* best = nullptr;
  float best_overlap = 0.0f;
  // The candidates come screen by screen: each screen's camera is asked once.
  ScreenProjection projection;
  for (WidgetBase* s : registry->scrollViews) {
    const float overlap = CandidateOverlap(s, r, &projection);
    if (overlap < 0.0f) continue;
    if (best == nullptr || LiesAbove(s, overlap, best, best_overlap)) {
      best = s;
      best_overlap = overlap;
    }
  }
  return best;
}

}  // namespace qel::widget
