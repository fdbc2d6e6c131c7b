// ScrollAnimation: the timer of a scroll animation of a view's content
// container. The container's position animation owns it; when it goes (the
// animation ended or was replaced) it tells its view.
#pragma once

#include <cstdint>

#include "framework/runtime/timer/timer.h"

namespace qel::widget {

class ScrollViewBase;

// Kinds: made by the view itself, or by ScrollTo for a caller.
inline constexpr uint32_t kScrollAnimationOwn = 0;
inline constexpr uint32_t kScrollAnimationScrollTo = 1;

class ScrollAnimation final : public Timer {
 public:
  // A timer of the curve and duration given.
  ScrollAnimation(ScrollViewBase* view, uint32_t kind, uint32_t curve, float duration_ms);
  // A copy of t's curve, mode, repeat and parameters, taking t's duration
  // and inverse duration as they are.
  ScrollAnimation(ScrollViewBase* view, uint32_t kind, const Timer& t);
  ~ScrollAnimation() override;

  ScrollViewBase* view = nullptr;  // cleared when the view goes first
  uint32_t kind = kScrollAnimationOwn;
  uint8_t settleAllowed = 1;
};

}  // namespace qel::widget
