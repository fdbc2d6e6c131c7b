// The system-font library's own arithmetic: single-precision sine and cosine
// (so that a skewed glyph is the same on every build), the skew transform,
// and the conversions of sizes and effects into the engine's fixed point.
#pragma once

#include <cstdint>

namespace qel {

// The angle reduced to -pi..pi, then the Taylor polynomial of sine up to the
// x^11 term in Horner form (on pi - x or -pi - x beyond pi/2). 0 and +-pi/2
// give exact results. Cosine is the sine of pi/2 - |x|.
float SysFontSin(float radians);
float SysFontCos(float radians);

// The 16.16 transform {xx, xy, yx, yy} of a skew in degrees: the identity
// when both are 0; else xx = cos ax / |cos ax|, xy = sin ay / |cos ay|,
// yx = -sin ax / |cos ax|, yy = cos ay / |cos ay|, each x 65536 truncated.
struct SysFontTransform {
  int32_t xx;
  int32_t xy;
  int32_t yx;
  int32_t yy;
};
SysFontTransform SysFontSkewTransform(float horizontal_degrees, float vertical_degrees);

// Truncates toward zero, saturating at the 32-bit range; NaN gives 0.
int32_t SysFontTruncate(float value);

}  // namespace qel
