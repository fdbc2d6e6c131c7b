// One cubic Hermite segment over t = 0 .. 1 from its end values (p0, p1)
// and end slopes (m0, m1), with the lowest and highest value it takes on
// the range, so that an owner reads shape and range without further work.
//
// The bounds start from the end points and take in the roots of the slope
// that lie inside [0, 1]; a root that is infinite or undefined (k3 = 0)
// fails that test, so a quadratic curve's bounds come from its ends alone.
// A flat curve gives an infinite inverse range.
#pragma once

namespace qel {

struct HermitePoint {
  float t = 0.0f;
  float value = 0.0f;
};

struct HermiteRoot {
  float t = 0.0f;
  bool valid = false;
};

struct HermiteCurve {
  // Builds every field from (p0, p1, m0, m1).
  explicit HermiteCurve(const float inputs_in[4]);
  HermiteCurve(float p0, float p1, float m0, float m1);

  // The curve at t (Horner's rule over the coefficients).
  float Evaluate(float t) const;

  float inputs[4];        // p0, p1, m0, m1
  float coefficients[4];  // k3, k2, k1, k0 of k3 t^3 + k2 t^2 + k1 t + k0
  HermitePoint minPoint;
  HermitePoint maxPoint;
  float inverseRange[2];  // both 1 / (highest - lowest)
  HermiteRoot roots[2];   // of the slope 3 k3 t^2 + 2 k2 t + k1
};

}  // namespace qel
