// TwoCurveTimer: a CurveTimer with a third curve, evaluated from the same
// progress after the second.
#pragma once

#include <cstdint>

#include "framework/runtime/curve_timer.h"

namespace qel {

class TwoCurveTimer : public CurveTimer {
 public:
  TwoCurveTimer();
  TwoCurveTimer(const TwoCurveTimer& other);
  TwoCurveTimer& operator=(const TwoCurveTimer& other);
  ~TwoCurveTimer() override;

  // Configures the third curve; answers the code stored. (The second curve
  // is CurveTimer::SetCurve.)
  uint32_t SetCurve(uint32_t code, const float* params);
  // CurveTimer's evaluation with the third value beside the second.
  float Evaluate();

  uint32_t curve3() const { return curve3_; }
  const float* params3() const { return params3_; }
  float value3() const { return value3_; }
  void set_value3(float value) { value3_ = value; }

 private:
  uint32_t curve3_ = 0;
  float* params3_ = nullptr;  // owned; from the global heap
  float value3_ = 0.0f;
};

}  // namespace qel
