// The angular-map layout of the effects' environment maps, and the lookup
// that maps each of its texels to the point of the screen seen in that
// texel's direction.
//
// The texel in column i and row j of a W x H map stands for the direction
// with u = i / (W - 1), v = j / (H - 1), x = 2u - 1, y = 2v - 1,
// r = sqrt(x^2 + y^2), phi = pi r, theta = atan2(y, x):
// (sin phi cos theta, sin phi sin theta, cos phi). The centre looks along
// +z, the circle r = 1 along -z; the corners (r up to sqrt 2) are computed
// the same way.
//
// The screen is wrapped around the viewer's y axis: U runs over the middle
// 2/pi of the screen's width (0.5 along +z, the seam along -z) and V from 0
// for +y to 1 for -y, through a blend of the straight and the smoothstep
// curve of the polar angle weighted by `curve`.
#pragma once

#include <cstdint>

namespace qel {

struct PolarAngles {
  float phi = 0.0f;
  float theta = 0.0f;
};

PolarAngles AngularMapPolar(float u, float v);

// The lookup texel of column i, row j of a width x height map: U8 | V8 << 8
// with (U8 / 255, V8 / 255) the screen point. Maps of less than 2 texels a
// side use 0 for the missing step.
uint32_t AngularLookupTexel(int32_t i, int32_t j, int32_t width, int32_t height, float curve);

}  // namespace qel
