/*
 * Finds the point of the line closest to the centre, then steps back along the line to the near
 * crossing or, on a miss, scales that point's offset onto the sphere.
 */
#include "framework/effects/earth/sphere_contact.h"

#include <cmath>

namespace qel {

SphereContact IntersectRaySphere(const Vector4& centre, float radius, const Vector4& origin,
                                 const Vector4& direction) {
  const float dd = Dot(direction, direction);
  const float t = dd > 0.0f ? Dot(direction, centre - origin) / dd : 0.0f;
  const Vector4 nearest = origin + direction * t;
  const Vector4 off = nearest - centre;
  const float squared = Dot(off, off);
  const float d = squared > 0.0f ? std::sqrt(squared) : 0.0f;
  SphereContact contact;
  if (d > radius) {
    contact.point = centre + off * (radius / d);
    contact.hit = 0;
    return contact;
  }
  // The step is a length only because the direction is a unit vector: radius 5 and d 3 step back
  // 4.
  contact.point = nearest - direction * std::sqrt(radius * radius - d * d);
  contact.hit = 1;
  return contact;
}

}  // namespace qel
