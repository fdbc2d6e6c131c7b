/*
 * Converts end values and slopes to cubic coefficients, then finds where the slope is zero to
 * bound the curve. The constructor does all the work in order: coefficients, roots, bounds,
 * inverse range. Evaluate depends on the coefficients alone, so the constructor can call it for
 * the bounds.
 */
#include "framework/runtime/maths/hermite_curve.h"

#include <algorithm>

#include "framework/runtime/maths/refined_reciprocal.h"

namespace qel {

HermiteCurve::HermiteCurve(const float inputs_in[4])
    : HermiteCurve(inputs_in[0], inputs_in[1], inputs_in[2], inputs_in[3]) {}

HermiteCurve::HermiteCurve(float p0, float p1, float m0, float m1)
    : inputs{p0, p1, m0, m1}, inverseRange{0.0f, 0.0f} {
  coefficients[0] = (2.0f * p0 - 2.0f * p1) + (m0 + m1);
  coefficients[1] = (-3.0f * p0 + 3.0f * p1) + (-2.0f * m0 - m1);
  coefficients[2] = m0;
  coefficients[3] = p0;
  roots[0] = {};
  roots[1] = {};
  // The slope's quadratic terms. For p0 = 0, p1 = 1 and zero slopes, k3 = -2 and k2 = 3, so a =
  // -6, b = 6, c = 0, disc = 36 and the roots are 0 and 1.
  const float a = 3.0f * coefficients[0];
  const float b = 2.0f * coefficients[1];
  const float c = coefficients[2];
  const float disc = b * b - (4.0f * a) * c;
  // Written negated so that a NaN discriminant enters too; its NaN roots are marked valid but are
  // skipped by the range test below.
  if (!(disc < 0.0f)) {
    const float r = RefinedReciprocal(2.0f * a);
    if (disc == 0.0f) {
      roots[0] = {-b * r, true};
    } else {
      const float s = RefinedSqrt(disc);
      roots[0] = {(-b + s) * r, true};
      roots[1] = {(-b - s) * r, true};
    }
  }
  minPoint = {0.0f, std::min(p0, p1)};
  maxPoint = {1.0f, std::max(p0, p1)};
  for (const HermiteRoot& root : roots) {
    // An infinite or undefined t fails the comparison with its clamp.
    if (!root.valid || std::clamp(root.t, 0.0f, 1.0f) != root.t) continue;
    const float v = Evaluate(root.t);
    minPoint = {std::min(minPoint.t, root.t), std::min(minPoint.value, v)};
    maxPoint = {std::max(maxPoint.t, root.t), std::max(maxPoint.value, v)};
  }
  const float inverse = RefinedReciprocal(maxPoint.value - minPoint.value);
  inverseRange[0] = inverse;
  inverseRange[1] = inverse;
}

float HermiteCurve::Evaluate(float t) const {
  return ((coefficients[0] * t + coefficients[1]) * t + coefficients[2]) * t + coefficients[3];
}

}  // namespace qel
