/*
 * Vector and matrix helpers without state of their own, for finding where lines come closest,
 * building rotations, and snapping or limiting points. Several change their arguments in place:
 * SnapToGrid and ClampToLimits rewrite the point, and LookRotationMatrix zeroes the w of both its
 * inputs.
 */
#include "framework/widget/touch/manipulation_geometry.h"

#include <cmath>

namespace qel::widget {
namespace {

// Compared with the squared lengths' product times the squared sine of the angle. For unit
// directions that means lines within about 0.57 degrees count as parallel.
constexpr float kParallel = 0.0001f;


// A zero vector comes back as zero, because the length is then taken as 1 instead of dividing by
// 0.
Vector4 Normalised(const Vector4& v) {
  float squared = Dot3(v, v);
  if (!(squared > 0.0f)) squared = 1.0f;
  const float length = std::sqrt(squared);
  return Vector4(v.x / length, v.y / length, v.z / length, 0.0f);
}

float Axis(const Vector4& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }
void SetAxis(Vector4& v, int axis, float value) {
  (axis == 0 ? v.x : axis == 1 ? v.y : v.z) = value;
}

}  // namespace

// Solves for the parameters s and t where the joining segment is perpendicular to both lines. From
// the origin along x and from (3, 4, 5) along y, s = 3 and t = -4, giving (3, 0, 0), (3, 0, 5) and
// a distance of 5. Parallel lines keep s = t = 0, so the result is the distance between the two
// given points.
float ClosestPointsOfLines(const Vector4& p1, const Vector4& d1, const Vector4& p2,
                           const Vector4& d2, Vector4* on_first, Vector4* on_second) {
  const float a = Dot3(d1, d1);
  const float b = Dot3(d1, d2);
  const float c = Dot3(d2, d2);
  const Vector4 w(p1.x - p2.x, p1.y - p2.y, p1.z - p2.z, 0.0f);
  const float d = Dot3(d1, w);
  const float e = Dot3(d2, w);
  const float denominator = a * c - b * b;
  float s = 0.0f;
  float t = 0.0f;
  if (!(std::fabs(denominator) < kParallel)) {
    s = (b * e - c * d) / denominator;
    t = (a * e - b * d) / denominator;
  }
  const Vector4 q1(p1.x + s * d1.x, p1.y + s * d1.y, p1.z + s * d1.z, p1.w);
  const Vector4 q2(p2.x + t * d2.x, p2.y + t * d2.y, p2.z + t * d2.z, p2.w);
  if (on_first != nullptr) *on_first = q1;
  if (on_second != nullptr) *on_second = q2;
  const Vector4 gap(q1.x - q2.x, q1.y - q2.y, q1.z - q2.z, 0.0f);
  return std::sqrt(Dot3(gap, gap));
}

void LookRotationMatrix(Vector4& forward, Vector4& up, Matrix4* out) {
  forward.w = 0.0f;
  up.w = 0.0f;
  const Vector4 z = Normalised(forward);
  const Vector4 x = Normalised(Cross(up, z));
  // Already of unit length, since z and x are perpendicular unit vectors. If up is parallel to
  // forward, x and y both come out as zero.
  const Vector4 y = Cross(z, x);
  *out = Matrix4::FromColumns(x, y, z, Vector4(0.0f, 0.0f, 0.0f, 1.0f));
}

Matrix4 RotationZXY(const Vector4& e) {
  const float cx = std::cos(e.x);
  const float sx = std::sin(e.x);
  const float cy = std::cos(e.y);
  const float sy = std::sin(e.y);
  const float cz = std::cos(e.z);
  const float sz = std::sin(e.z);
  const Matrix4 rx = Matrix4::FromColumns(Vector4(1, 0, 0, 0), Vector4(0, cx, sx, 0),
                                          Vector4(0, -sx, cx, 0), Vector4(0, 0, 0, 1));
  const Matrix4 ry = Matrix4::FromColumns(Vector4(cy, 0, -sy, 0), Vector4(0, 1, 0, 0),
                                          Vector4(sy, 0, cy, 0), Vector4(0, 0, 0, 1));
  const Matrix4 rz = Matrix4::FromColumns(Vector4(cz, sz, 0, 0), Vector4(-sz, cz, 0, 0),
                                          Vector4(0, 0, 1, 0), Vector4(0, 0, 0, 1));
  // Applied to a column vector, this turns about y first, then x, then z. Angles are in radians.
  return rz * rx * ry;
}

// Rounds to the nearest multiple of the axis step, halves upwards: with a step of 10, 27 and 25
// give 30 and -25 gives -20. An all-zero grid leaves the point alone, but a zero beside a set axis
// means a step of 1.
void SnapToGrid(const uint8_t grid[3], Vector4& p) {
  if (grid[0] == 0 && grid[1] == 0 && grid[2] == 0) return;
  for (int axis = 0; axis < 3; ++axis) {
    const float s = grid[axis] != 0 ? static_cast<float>(grid[axis]) : 1.0f;
    SetAxis(p, axis, std::floor((Axis(p, axis) + s / 2.0f) / s) * s);
  }
  p.w = std::floor(p.w + 0.5f);
}

// Returns 1 when a coordinate had to move, with the correction in out: 130 against a maximum of
// 100 gives -30. Otherwise out is untouched, though w is zeroed either way. Null limits force the
// point to the origin.
int32_t ClampToLimits(const PointerLimits* limits, Vector4& p, Vector4* out) {
  const Vector4 requested = p;
  for (int axis = 0; axis < 3; ++axis) {
    const float lo = limits != nullptr ? limits->min[axis] : 0.0f;
    const float hi = limits != nullptr ? limits->max[axis] : 0.0f;
    // The lower limit is applied last, so it wins if the two are crossed.
    SetAxis(p, axis, std::fmax(lo, std::fmin(hi, Axis(p, axis))));
  }
  p.w = 0.0f;
  if (p.x == requested.x && p.y == requested.y && p.z == requested.z) return 0;
  if (out != nullptr) *out = Vector4(p.x - requested.x, p.y - requested.y, p.z - requested.z, 0.0f);
  return 1;
}

}  // namespace qel::widget
