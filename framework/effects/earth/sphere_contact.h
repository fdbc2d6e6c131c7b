// Where a touch ray meets the globe. The line runs both ways, so a sphere
// behind the ray's origin still yields its near crossing; a line that
// misses yields the sphere point nearest to it, so that a drag can go on
// along the outline while the finger is off the globe.
#pragma once

#include <cstdint>

#include "framework/runtime/maths/vector4.h"

namespace qel {

struct SphereContact {
  Vector4 point;
  uint8_t hit = 0;  // 1 when the line meets the sphere (touching counts)
};

// The sphere (centre, radius) and the line through `origin` along the unit
// `direction`, with dot products over all four components (positions carry
// w 1 and directions w 0, so the fourth lane adds nothing). A zero
// direction is no line: the nearest point is the origin itself.
SphereContact IntersectRaySphere(const Vector4& centre, float radius, const Vector4& origin,
                                 const Vector4& direction);

}  // namespace qel
