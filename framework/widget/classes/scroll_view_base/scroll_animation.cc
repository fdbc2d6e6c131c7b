#include "framework/widget/classes/scroll_view_base/scroll_animation.h"

#include <vector>

#include "framework/widget/classes/scroll_view_base/scroll_view_base.h"

namespace qel::widget {

ScrollAnimation::ScrollAnimation(ScrollViewBase* v, uint32_t k, uint32_t curve, float duration_ms)
    : Timer(curve, kTimerModeOnce, kTimerRepeatForever, duration_ms, nullptr), view(v), kind(k) {
  if (view != nullptr) view->live_animations_.push_back(this);
}

ScrollAnimation::ScrollAnimation(ScrollViewBase* v, uint32_t k, const Timer& t)
    : Timer(t), view(v), kind(k) {
  // The copy keeps t's curve, mode, repeat, parameters, duration and
  // inverse duration as they are; the run starts afresh.
  Reset();
  if (view != nullptr) view->live_animations_.push_back(this);
}

ScrollAnimation::~ScrollAnimation() {
  if (view == nullptr) return;
  std::erase(view->live_animations_, this);
  view->OnScrollAnimationEnded(this);
}

}  // namespace qel::widget
