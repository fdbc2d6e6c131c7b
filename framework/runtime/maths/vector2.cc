#include "framework/runtime/maths/vector2.h"

#include <cmath>

namespace qel {

float Length(const Vector2& v) { return std::sqrt(Dot(v, v)); }

Vector2 Normalize(const Vector2& v) {
  const float length = Length(v);
  const float inverse = 1.0f / length;
  // Zero length, overflowed reciprocal or NaN input: no direction to keep.
  if (!(length > 0.0f) || !std::isfinite(inverse)) return Vector2();
  return v * inverse;
}

}  // namespace qel
