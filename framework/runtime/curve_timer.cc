/*
 * Runs a second easing curve on the progress a Timer computes, keeping its code and parameter
 * count packed in one word beside an owned parameter block.
 */
#include "framework/runtime/curve_timer.h"

#include "framework/runtime/easing.h"

namespace qel {

uint32_t CurveTimer::SetupExtraCurve(uint32_t code, const float* params, float** paramsField,
                                     uint32_t* curveField) {
  uint32_t count = 0;
  // With a stored code of 5 and a count of 2 the field becomes 0x205; CopyExtraCurveParams unpacks
  // the same bits.
  const uint32_t stored = SetupCurve(code, params, paramsField, &count);
  *curveField = (stored & 0xFF) | ((count & 0xF) << 8);
  return stored;
}

float* CurveTimer::CopyExtraCurveParams(const float* params, uint32_t curveField) {
  return CopyCurveParams(params, CurveParamStorage(curveField & 0xFF, (curveField >> 8) & 0xF));
}

CurveTimer::CurveTimer() { SetFlag(kTimerFlagCurveKind, true); }

CurveTimer::CurveTimer(const CurveTimer& other)
    : Timer(other),
      curve2_(other.curve2_),
      params2_(CopyExtraCurveParams(other.params2_, other.curve2_)),
      value2_(other.value2_) {
  SetFlag(kTimerFlagCurveKind, true);
  // Without a block the count bits must go too, or curve2_ would claim parameters that params2_
  // lacks.
  if (params2_ == nullptr) curve2_ &= 0xFF;
}

CurveTimer& CurveTimer::operator=(const CurveTimer& other) {
  // Self-assignment would free params2_ and then copy from the freed block.
  if (this == &other) return *this;
  Timer::operator=(other);
  GlobalFree(params2_);
  curve2_ = other.curve2_;
  params2_ = CopyExtraCurveParams(other.params2_, other.curve2_);
  if (params2_ == nullptr) curve2_ &= 0xFF;
  value2_ = other.value2_;
  return *this;
}

CurveTimer::~CurveTimer() { GlobalFree(params2_); }

uint32_t CurveTimer::SetCurve(uint32_t code, const float* params) {
  return SetupExtraCurve(code, params, &params2_, &curve2_);
}

float CurveTimer::Evaluate() {
  if (GetState() == kTimerStateHeld) return elapsed() * inverse_duration();
  const float t = Timer::Evaluate();
  // The state is read again after Timer::Evaluate, so a run that ends in that call takes value().
  value2_ = GetState() == kTimerStateRunning ? EvaluateCurve(curve2_ & 0xFF, params2_, t) : value();
  return t;
}

}  // namespace qel
