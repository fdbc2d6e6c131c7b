/*
 * Turns elapsed time, delay and duration into a landing kind and a fraction t for one step.
 */
#include "framework/effects/params/psets/psets_transition_curve.h"

namespace qel {

PsetsStepPlan PlanTransitionStep(const PsetsTransition& timing, int32_t curve, float factor) {
  using Kind = PsetsStepPlan::Kind;
  if (curve == kPsetsCurveFixedFactor) return {Kind::kFromCurrent, factor};
  if (timing.elapsed >= timing.duration) return {Kind::kTarget, 1.0f};
  if (timing.elapsed <= timing.delay) return {Kind::kStart, 0.0f};
  // Elapsed 2, delay 1 and duration 5 give t 0.25, which smoothstep eases to 0.15625.
  float t = (timing.elapsed - timing.delay) / (timing.duration - timing.delay);
  if (curve == kPsetsCurveSmoothstep) t = t * t * (3.0f - 2.0f * t);
  return {Kind::kFromStart, t};
}

}  // namespace qel
