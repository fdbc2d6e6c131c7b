// TwoCurveTimer: a CurveTimer with a third curve, evaluated from the same
// progress after the second.
#pragma once

#include <cstdint>

#include "framework/runtime/timer/curve_timer.h"

namespace qel {

class TwoCurveTimer : public CurveTimer {
 public:
  TwoCurveTimer();
  TwoCurveTimer(const TwoCurveTimer& other);
  TwoCurveTimer& operator=(const TwoCurveTimer& other) = default;
  // The third curve's array is freed first, then the second's, then the
  // timer's.
  ~TwoCurveTimer() override = default;

  // Configures the third curve; answers the code stored. (The second curve
  // is CurveTimer::SetCurve.)
  uint32_t SetCurve(uint32_t code, const float* params);
  // CurveTimer's evaluation with the third value beside the second.
  float Evaluate();

  uint32_t curve3() const { return third_.curve; }
  const float* params3() const { return third_.params; }
  float value3() const { return third_.value; }
  void set_value3(float value) { third_.value = value; }

 private:
  ExtraCurve third_;
};

}  // namespace qel
