// PickRay: a ray from the camera into the scene and the nearest hit that
// the geometry it was tested against found.
#pragma once

#include <cstdint>

#include "framework/runtime/maths/vector4.h"

namespace qel {

struct PickRay {
  Vector4 origin;
  Vector4 direction;  // unit length (zero for a degenerate ray)
  Vector4 hit_point;
  float hit_distance = 0.0f;
  uint8_t hit = 0;
  int32_t hit_id = -1;

  // Takes a hit at distance t > 0 when there is none yet or it is nearer
  // than the one kept; answers whether it was taken.
  bool OfferHit(float t, int32_t id);
};

}  // namespace qel
