// CurveTimer: a Timer that maps the same progress through a second curve, so
// that an animation moving several properties with different easings runs
// them from one clock. Both curves see the raw progress t, not the output of
// the first curve.
#pragma once

#include <cstdint>

#include "framework/runtime/timer.h"

namespace qel {

class CurveTimer : public Timer {
 public:
  // The second curve starts as code 0 without parameters; owners call
  // Timer::Init and then SetCurve.
  CurveTimer();
  CurveTimer(const CurveTimer& other);
  CurveTimer& operator=(const CurveTimer& other);
  ~CurveTimer() override;

  // Configures the second curve (Timer::SetupCurve); answers the code stored.
  uint32_t SetCurve(uint32_t code, const float* params);
  // Timer::Evaluate, then the second value: the second curve's while
  // running, else the timer's value (1.0 at the end of a run, 0 after a
  // backward leg). Held: the progress, nothing changes.
  float Evaluate();

  // Bits 0-7 the second curve's code, bits 8-11 its parameter count.
  uint32_t curve2() const { return curve2_; }
  const float* params2() const { return params2_; }
  float value2() const { return value2_; }
  void set_value2(float value) { value2_ = value; }

 protected:
  // Code, parameters and count of another curve: the third curve of
  // TwoCurveTimer is set up the same way.
  static uint32_t SetupExtraCurve(uint32_t code, const float* params, float** paramsField,
                                  uint32_t* curveField);
  static float* CopyExtraCurveParams(const float* params, uint32_t curveField);

 private:
  uint32_t curve2_ = 0;
  float* params2_ = nullptr;  // owned; from the global heap
  float value2_ = 0.0f;
};

}  // namespace qel
