// The float clamp the widget code uses for ratios, positions and limits.
#pragma once

namespace qel {

// The smaller of maximum and (the larger of value and minimum). A NaN value
// gives the minimum, so that a bad input never travels on as NaN.
constexpr float ClampFloat(float minimum, float value, float maximum) {
  const float low = value >= minimum ? value : minimum;
  return low < maximum ? low : maximum;
}

}  // namespace qel
