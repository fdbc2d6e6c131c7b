/*
 * Adds a second easing curve to Timer, evaluated at the progress that Timer::Evaluate returns.
 * ExtraCurve packs code and parameter count in one word and owns the array they describe.
 */
#include "framework/runtime/timer/curve_timer.h"

#include "framework/runtime/timer/easing.h"

namespace qel {

ExtraCurve::ExtraCurve(const ExtraCurve& other)
    : curve(other.curve),
      params(CopyCurveParams(other.params, CurveParamStorage(other.curve & 0xFF, (other.curve >> 8) & 0xF))),
      value(other.value) {
  // Without an array the count bits are cleared, so the word claims no parameters.
  if (params == nullptr) curve &= 0xFF;
}

ExtraCurve& ExtraCurve::operator=(const ExtraCurve& other) {
  // Self-assignment would otherwise free the array that is about to be copied.
  if (this == &other) return *this;
  GlobalFree(params);
  curve = other.curve;
  params = CopyCurveParams(other.params, CurveParamStorage(other.curve & 0xFF, (other.curve >> 8) & 0xF));
  if (params == nullptr) curve &= 0xFF;
  value = other.value;
  return *this;
}

ExtraCurve::~ExtraCurve() { GlobalFree(params); }

uint32_t ExtraCurve::Setup(uint32_t code, const float* source) {
  uint32_t count = 0;
  const uint32_t stored = Timer::SetupCurve(code, source, &params, &count);
  // Code 5 with four parameters packs to 0x405.
  curve = (stored & 0xFF) | ((count & 0xF) << 8);
  return stored;
}

float ExtraCurve::Evaluate(float t) const { return EvaluateCurve(curve & 0xFF, params, t); }

CurveTimer::CurveTimer() { SetFlag(kTimerFlagCurveKind, true); }

CurveTimer::CurveTimer(const CurveTimer& other) : Timer(other), second_(other.second_) {
  SetFlag(kTimerFlagCurveKind, true);
}

uint32_t CurveTimer::SetCurve(uint32_t code, const float* params) { return second_.Setup(code, params); }

float CurveTimer::Evaluate() {
  if (GetState() == kTimerStateHeld) return elapsed() * inverse_duration();
  const float t = Timer::Evaluate();
  // The state is read again because Timer::Evaluate may have ended the run.
  second_.value = GetState() == kTimerStateRunning ? second_.Evaluate(t) : value();
  return t;
}

}  // namespace qel
