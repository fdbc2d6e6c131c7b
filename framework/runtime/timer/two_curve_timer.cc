/*
 * Feeds one progress value to a third curve after CurveTimer has used it for the second, with
 * ExtraCurve holding the third curve's code, parameters and value.
 */
#include "framework/runtime/timer/two_curve_timer.h"

namespace qel {

TwoCurveTimer::TwoCurveTimer() { SetFlag(kTimerFlagTwoCurveKind, true); }

TwoCurveTimer::TwoCurveTimer(const TwoCurveTimer& other) : CurveTimer(other), third_(other.third_) {
  SetFlag(kTimerFlagTwoCurveKind, true);
}

uint32_t TwoCurveTimer::SetCurve(uint32_t code, const float* params) {
  return third_.Setup(code, params);
}

float TwoCurveTimer::Evaluate() {
  // Held answers before any curve is evaluated, so the second and third values keep their last
  // results.
  if (GetState() == kTimerStateHeld) return elapsed() * inverse_duration();
  // The second value first, from the same progress.
  const float t = CurveTimer::Evaluate();
  third_.value = GetState() == kTimerStateRunning ? third_.Evaluate(t) : value();
  return t;
}

}  // namespace qel
