/*
 * Evaluates the owned timer by its kind, then runs the update hook and, for a held or finished
 * timer, the end hook. Rewinding returns the timer and its extra curve values to zero together.
 */
#include "framework/runtime/timer/timer_listener.h"

#include "framework/runtime/timer/curve_timer.h"
#include "framework/runtime/timer/two_curve_timer.h"

namespace qel {

float TimerListener::Update(uintptr_t a, uintptr_t b) {
  Timer* timer = timer_.get();
  if (timer == nullptr) return 0.0f;
  const float progress = EvaluateTimerByKind(*timer);
  OnUpdate(a, b);
  // OnUpdate may have replaced the timer.
  timer = timer_.get();
  if (timer == nullptr) return progress;
  // Read after OnUpdate, so a hook that holds the timer gets OnEnd in the same pass.
  const uint32_t state = timer->GetState();
  if (state == kTimerStateHeld || (state == kTimerStateEnded && timer->GetMode() == kTimerModeOnce)) {
    // The hook may delete this listener: nothing here touches it afterwards.
    OnEnd(a, b);
  }
  return progress;
}

void TimerListener::Rewind() {
  Timer* timer = timer_.get();
  if (timer == nullptr) return;
  timer->Reset();
  const uint32_t flags = timer->flags();
  // Timer::Reset clears just the first value; without this GetValue would still give the old
  // second and third values until the next evaluation.
  if ((flags & (kTimerFlagCurveKind | kTimerFlagTwoCurveKind)) != 0) {
    static_cast<CurveTimer*>(timer)->set_value2(timer->value());
  }
  if ((flags & kTimerFlagTwoCurveKind) != 0) {
    static_cast<TwoCurveTimer*>(timer)->set_value3(timer->value());
  }
}

}  // namespace qel
