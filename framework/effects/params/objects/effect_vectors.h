// Small vector, quaternion and half-float helpers of the effects' vertex and
// texture data, and the line, cross-product and rotation helpers of the
// cube-map code. Pure functions; no state, no allocation, no failure.
// Quaternions are (x, y, z, w) with w the scalar part; angles are radians.
#pragma once

#include <cstdint>
#include <cstring>

#include "framework/runtime/containers/array.h"
#include "framework/runtime/maths/matrix4.h"
#include "framework/runtime/maths/vector4.h"

namespace qel {

// Four half floats x, y, z, w, as PackHalf4 writes them.
struct Half4 {
  uint16_t x = 0;
  uint16_t y = 0;
  uint16_t z = 0;
  uint16_t w = 0;
};

// The truncating half of one float: +0 for a zero or a value whose exponent
// is below the half range (the sign is dropped then), the exponent field
// saturated at 31 above it, the mantissa cut to its top 10 bits (never
// rounded, so no carry into the exponent).
inline uint16_t PackHalf(float value) {
  uint32_t b = 0;
  std::memcpy(&b, &value, sizeof(b));
  if (b == 0) return 0;
  int32_t e = static_cast<int32_t>((b >> 23) & 0xFF) - 112;
  if (e < 0) return 0;
  if (e > 31) e = 31;
  return static_cast<uint16_t>((b >> 31) << 15 | static_cast<uint32_t>(e) << 10 |
                               ((b >> 13) & 0x3FF));
}
Half4 PackHalf4(const Vector4& value);

constexpr Vector4 QuatIdentity() { return Vector4(0.0f, 0.0f, 0.0f, 1.0f); }
// (axis * sin(angle / 2), cos(angle / 2)); the axis is used as given (not
// normalised) and its fourth lane ignored.
Vector4 QuatFromAxisAngle(const Vector4& axis, float angle);
// The vector over its length over all four lanes; a zero vector stays zero.
Vector4 Normalize4(const Vector4& v);
// The point at t of the Catmull-Rom spline through the n control points:
// P[0] at t 0, P[n - 1] at t 1, indices clamped at the ends; zero for n 0.
Vector4 CatmullRomPoint(const Vector4* points, int32_t n, float t);

// The particles' rotation table: 128 unit quaternions, each the previous
// one turned a third of the way towards a rotation of 50 degrees about an
// axis that winds round the diagonal, packed as half floats.
[[nodiscard]] bool BuildRotationTable(Array<Half4>* out);

// The first point where the line through o along d meets the sphere (c, r),
// in the direction of d (the line runs both ways): 1 and the point, or 0
// and the line's point nearest the centre when it misses. A zero d is no
// line: 0 and the point o.
int32_t IntersectLineSphere(const Vector4& c, float r, const Vector4& o, const Vector4& d,
                            Vector4* point);
// a x b with w 0.
Vector4 Cross3(const Vector4& a, const Vector4& b);
// The rotation by angle about the unit axis (x, y, z) for row vectors
// (p * M); the axis is not normalised here.
Matrix4 RotationFromAxisAngle(float angle, const Vector4& axis);

}  // namespace qel
