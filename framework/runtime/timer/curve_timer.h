// CurveTimer: a Timer that maps the same progress through a second curve, so
// that an animation moving several properties with different easings runs
// them from one clock. Both curves see the raw progress t, not the output of
// the first curve.
#pragma once

#include <cstdint>

#include "framework/runtime/timer/timer.h"

namespace qel {

// One further curve of a curve timer: its code and parameter count, its
// parameter array (owned, from the global heap) and its last value. A copy
// owns its own array.
class ExtraCurve {
 public:
  ExtraCurve() = default;
  ExtraCurve(const ExtraCurve& other);
  ExtraCurve& operator=(const ExtraCurve& other);
  ~ExtraCurve();

  // Timer::SetupCurve on this curve's array; answers the code stored.
  uint32_t Setup(uint32_t code, const float* params);
  float Evaluate(float t) const;

  // Bits 0-7 the code, bits 8-11 the parameter count.
  uint32_t curve = 0;
  float* params = nullptr;
  float value = 0.0f;
};

class CurveTimer : public Timer {
 public:
  // The second curve starts as code 0 without parameters; owners call
  // Timer::Init and then SetCurve.
  CurveTimer();
  CurveTimer(const CurveTimer& other);
  CurveTimer& operator=(const CurveTimer& other) = default;
  ~CurveTimer() override = default;

  // Configures the second curve (Timer::SetupCurve); answers the code stored.
  uint32_t SetCurve(uint32_t code, const float* params);
  // Timer::Evaluate, then the second value: the second curve's while
  // running, else the timer's value (1.0 at the end of a run, 0 after a
  // backward leg). Held: the progress, nothing changes.
  float Evaluate();

  // Bits 0-7 the second curve's code, bits 8-11 its parameter count.
  uint32_t curve2() const { return second_.curve; }
  const float* params2() const { return second_.params; }
  float value2() const { return second_.value; }
  void set_value2(float value) { second_.value = value; }

 private:
  ExtraCurve second_;
};

}  // namespace qel
