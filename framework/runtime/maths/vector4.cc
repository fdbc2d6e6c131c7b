#include "framework/runtime/maths/vector4.h"

#include <cmath>

namespace qel {

namespace {

Vector4 Scaled(const Vector4& v, float length) {
  const float inverse = 1.0f / length;
  // Zero length, overflowed reciprocal or NaN input: no direction to keep.
  if (!(length > 0.0f) || !std::isfinite(inverse)) return Vector4();
  return v * inverse;
}

}  // namespace

float Length(const Vector4& v) { return std::sqrt(Dot(v, v)); }

float Length3(const Vector4& v) { return std::sqrt(Dot3(v, v)); }

Vector4 Normalize(const Vector4& v) { return Scaled(v, Length(v)); }

Vector4 Normalize3(const Vector4& v) {
  return Scaled(Vector4(v.x, v.y, v.z, 0.0f), Length3(v));
}

Vector4 UnitPerpendicular(const Vector4& v) {
  // Crossing with the axis the vector is least aligned with gives the
  // longest, best-conditioned perpendicular. Later candidates win ties.
  const Vector4 candidates[3] = {Vector4(0.0f, v.z, -v.y, 0.0f),
                                 Vector4(-v.z, 0.0f, v.x, 0.0f),
                                 Vector4(v.y, -v.x, 0.0f, 0.0f)};
  int best = 0;
  float best_length = Dot3(candidates[0], candidates[0]);
  for (int i = 1; i < 3; ++i) {
    const float length = Dot3(candidates[i], candidates[i]);
    if (length >= best_length) {
      best = i;
      best_length = length;
    }
  }
  return Normalize3(candidates[best]);
}

}  // namespace qel
