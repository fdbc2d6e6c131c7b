// EstimateFlickVelocity: the speed a scroll view keeps scrolling with when
// the finger leaves it, from the pointer's short movement history.
#pragma once

#include <cstdint>

#include "framework/runtime/maths/vector2.h"
#include "framework/widget/classes/scroll_view_base/move_sample.h"

namespace qel::widget {

// The history is walked only back to the sample that reaches this age.
inline constexpr uint64_t kFlickWindowUs = 134000;

// Units per second, per axis; (0, 0) for no samples or when the two newest
// samples (an imposed one counting as still) are too slow for the flick
// limit of ScrollTuning. Otherwise each axis averages the newest samples of
// the window that move its way (a still sample counts as zero speed on an
// axis with a known direction; the walk stops giving an axis weight at its
// last change of direction), plus the velocity of the newest imposed sample.
Vector2 EstimateFlickVelocity(const MoveSample* samples, int32_t count);
// The same against a given flick limit (on the squared speed) in place of
// the tuning record's.
Vector2 EstimateFlickVelocity(const MoveSample* samples, int32_t count, float flick_limit);
inline Vector2 EstimateFlickVelocity(const MoveSampleArray& samples) {
  return EstimateFlickVelocity(samples.Data(), samples.Count());
}

// 1 / d from a reciprocal estimate of about 8 bits refined by two Newton
// steps (each step's product and difference rounded to single precision),
// the way the scroll views' velocities were tuned. d > 0 and finite.
float RefinedReciprocal(float d);

// The velocity of one sample: (dx, dy) x 1 000 000 / dt.
Vector2 SampleVelocity(const MoveSample& sample);

}  // namespace qel::widget
