// The transition curve, as every value kind steps along it.
#pragma once

#include <cstdint>

#include "framework/effects/params/psets/psets_types.h"

namespace qel {

// Where one step of a transition lands.
struct PsetsStepPlan {
  enum class Kind {
    kTarget,           // exactly Target (the time is up)
    kStart,            // exactly Start (still within the delay)
    kFromCurrent,      // interpolate(Current, Target, t)
    kFromStart,        // interpolate(Start, Target, t)
  };
  Kind kind;
  float t;
};

// Curve 1 moves a fixed fraction (the factor) of the remaining way at every
// step, whatever the time. Any other curve is timed: the elapsed time at or
// past the duration gives Target, at or before the delay gives Start, and in
// between t = (elapsed - delay) / (duration - delay), eased by smoothstep
// t·t·(3 - 2t) for curve 0 and linear otherwise. The checks run in that
// order, so a duration of 0 lands on Target without a division.
inline PsetsStepPlan PlanTransitionStep(const PsetsTransition& timing, int32_t curve,
                                        float factor) {
  using Kind = PsetsStepPlan::Kind;
  if (curve == kPsetsCurveFixedFactor) return {Kind::kFromCurrent, factor};
  if (timing.elapsed >= timing.duration) return {Kind::kTarget, 1.0f};
  if (timing.elapsed <= timing.delay) return {Kind::kStart, 0.0f};
  float t = (timing.elapsed - timing.delay) / (timing.duration - timing.delay);
  if (curve == kPsetsCurveSmoothstep) t = t * t * (3.0f - 2.0f * t);
  return {Kind::kFromStart, t};
}

}  // namespace qel
