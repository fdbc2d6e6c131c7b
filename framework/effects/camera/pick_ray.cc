/*
 * Keeps the nearest hit offered to a ray, so geometry can be tested in any order.
 */
#include "framework/effects/camera/pick_ray.h"

namespace qel {

bool PickRay::OfferHit(float t, int32_t id) {
  if (!(t > 0.0f)) return false;
  // On equal distances the earlier hit stays.
  if (hit != 0 && !(t < hit_distance)) return false;
  hit = 1;
  hit_distance = t;
  hit_id = id;
  hit_point = Vector4(origin.x + direction.x * t, origin.y + direction.y * t,
                      origin.z + direction.z * t, origin.w + direction.w * t);
  return true;
}

}  // namespace qel
