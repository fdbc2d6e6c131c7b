/*
 * Evaluates a third curve beside the second from a single progress value, and manages the third
 * curve's parameter array by hand. Copying duplicates the array, and assignment and destruction
 * free the old one.
 */
#include "framework/runtime/two_curve_timer.h"

#include "framework/runtime/easing.h"

namespace qel {

TwoCurveTimer::TwoCurveTimer() { SetFlag(kTimerFlagTwoCurveKind, true); }

TwoCurveTimer::TwoCurveTimer(const TwoCurveTimer& other)
    : CurveTimer(other),
      curve3_(other.curve3_),
      params3_(CopyExtraCurveParams(other.params3_, other.curve3_)),
      value3_(other.value3_) {
  SetFlag(kTimerFlagTwoCurveKind, true);
  // Without an array only the low byte stays, the part Evaluate passes on: 0x0412 becomes 0x12.
  if (params3_ == nullptr) curve3_ &= 0xFF;
}

TwoCurveTimer& TwoCurveTimer::operator=(const TwoCurveTimer& other) {
  // Self-assignment would otherwise free the array and then copy from it.
  if (this == &other) return *this;
  CurveTimer::operator=(other);
  GlobalFree(params3_);
  curve3_ = other.curve3_;
  params3_ = CopyExtraCurveParams(other.params3_, other.curve3_);
  if (params3_ == nullptr) curve3_ &= 0xFF;
  value3_ = other.value3_;
  return *this;
}

// The third curve's array goes first; the bases free theirs after.
TwoCurveTimer::~TwoCurveTimer() { GlobalFree(params3_); }

uint32_t TwoCurveTimer::SetCurve(uint32_t code, const float* params) {
  return SetupExtraCurve(code, params, &params3_, &curve3_);
}

float TwoCurveTimer::Evaluate() {
  if (GetState() == kTimerStateHeld) return elapsed() * inverse_duration();
  // Timer's version, not CurveTimer's, because the second curve is evaluated below together with
  // the third.
  const float t = Timer::Evaluate();
  if (GetState() == kTimerStateRunning) {
    set_value2(EvaluateCurve(curve2() & 0xFF, params2(), t));
    value3_ = EvaluateCurve(curve3_ & 0xFF, params3_, t);
  } else {
    set_value2(value());
    value3_ = value();
  }
  return t;
}

}  // namespace qel
