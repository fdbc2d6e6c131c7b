/*
 * Computes the vectors, quaternions and matrices used by effect geometry and textures.
 * BuildRotationTable chains several of the helpers: an axis and angle become a quaternion, which
 * is blended into the running one, normalised and packed. The other functions stand alone and work
 * only from their arguments.
 */
#include "framework/effects/params/objects/effect_vectors.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "framework/runtime/maths/quaternion.h"

namespace qel {

Half4 PackHalf4(const Vector4& value) {
  return {PackHalf(value.x), PackHalf(value.y), PackHalf(value.z), PackHalf(value.w)};
}

Vector4 QuatFromAxisAngle(const Vector4& axis, float angle) {
  const float s = std::sin(angle * 0.5f);
  return Vector4(axis.x * s, axis.y * s, axis.z * s, std::cos(angle * 0.5f));
}

Vector4 Normalize4(const Vector4& v) {
  const float length = std::sqrt(Dot(v, v));
  if (length == 0.0f) return v;
  return v * (1.0f / length);
}

Vector4 CatmullRomPoint(const Vector4* points, int32_t n, float t) {
  if (points == nullptr || n <= 0) return Vector4();
  // With n = 5 and t = 0.6, u is 2.4: the segment from point 2 to point 3, at fraction 0.4, shaped
  // by points 1 to 4.
  const float u = t * static_cast<float>(n - 1);
  const auto i = static_cast<int32_t>(u);
  const float f = u - static_cast<float>(i);
  // The end points stand in for neighbours that do not exist, so t = 1 reads only the last point
  // with f = 0.
  auto at = [&](int32_t k) { return points[std::clamp(k, 0, n - 1)]; };
  const Vector4 p0 = at(i - 1);
  const Vector4 p1 = at(i);
  const Vector4 p2 = at(i + 1);
  const Vector4 p3 = at(i + 2);
  const Vector4 a = 2.0f * p1;
  const Vector4 b = p2 - p0;
  const Vector4 c = 2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3;
  const Vector4 d = -1.0f * p0 + 3.0f * p1 - 3.0f * p2 + p3;
  return 0.5f * (a + b * f + c * (f * f) + d * (f * f * f));
}

bool BuildRotationTable(Array<Half4>* out) {
  constexpr int32_t kEntries = 128;
  constexpr float kTwoPi = 6.2831855f;
  constexpr float kTurn = 0.87266463f;  // 50 degrees
  (void)out->Resize(0);
  if (!out->Reserve(kEntries)) return false;
  Vector4 q = QuatIdentity();
  for (int32_t i = 0; i < kEntries; ++i) {
    const float a = static_cast<float>(i) / 127.0f * kTwoPi;
    // Three cosines 120 degrees apart sum to 0, so the axis is perpendicular to (1, 1, 1). Their
    // squares sum to 1.5, so normalising never meets a zero vector.
    const Vector4 axis =
        Normalize3(Vector4(std::cos(a), std::cos(a + kTwoPi / 3), std::cos(a + 2 * kTwoPi / 3), 0));
    const Vector4 r = QuatFromAxisAngle(axis, kTurn);
    const Quaternion turned =
        Quaternion::Multiply(Quaternion(r.x, r.y, r.z, r.w), Quaternion(q.x, q.y, q.z, q.w));
    // The turned quaternion is added with weight 1/6 before normalising. From the identity, the
    // first step therefore turns by about 7 degrees. Each entry builds on the one before, so the
    // order of the loop matters.
    q = Normalize4(q + (Vector4(turned.x, turned.y, turned.z, turned.w) * 0.5f) * (1.0f / 3.0f));
    if (!out->PushBack(PackHalf4(q))) return false;
  }
  return true;
}

int32_t IntersectLineSphere(const Vector4& c, float r, const Vector4& o, const Vector4& d,
                            Vector4* point) {
  const float dd = Dot3(d, d);
  if (dd == 0.0f) {
    *point = o;
    return 0;
  }
  const Vector4 l = c - o;
  // The foot of the perpendicular from the centre; dividing by dd lets d have any length.
  const Vector4 p = o + d * (Dot3(d, l) / dd);
  *point = p;
  const Vector4 pc = p - c;
  const float s = r * r - Dot3(pc, pc);
  if (s < 0.0f) return 0;
  // With the centre at 0, r = 5, o = (-10, 3, 0) and d = (2, 0, 0), the foot is (0, 3, 0) and s =
  // 16, giving the point (-4, 3, 0). A tangent line has s = 0 and returns the foot itself.
  const Vector4 u = d * (1.0f / std::sqrt(dd));
  *point = p - u * std::sqrt(s);
  return 1;
}

Vector4 Cross3(const Vector4& a, const Vector4& b) { return Cross(a, b); }

// Check of the sign: 90 degrees about z makes row 0 equal (0, 1, 0, 0), so x turns into y.
Matrix4 RotationFromAxisAngle(float angle, const Vector4& axis) {
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  const float t = 1.0f - c;
  const float x = axis.x;
  const float y = axis.y;
  const float z = axis.z;
  // Row r of the matrix the row vector multiplies.
  const float rows[4][4] = {{c + t * x * x, t * x * y + s * z, t * x * z - s * y, 0},
                            {t * x * y - s * z, c + t * y * y, t * y * z + s * x, 0},
                            {t * x * z + s * y, t * y * z - s * x, c + t * z * z, 0},
                            {0, 0, 0, 1}};
  Matrix4 m;
  for (int r = 0; r < 4; ++r) {
    for (int k = 0; k < 4; ++k) m.At(r, k) = rows[r][k];
  }
  return m;
}

}  // namespace qel
