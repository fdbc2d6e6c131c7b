/*
 * Converts rotations between quaternions, matrices, axis-angle pairs and Euler sets, and composes,
 * inverts and interpolates them. The Euler builders share one route: half-angle sines and cosines
 * become one quaternion per axis, and Multiply joins them with the rightmost factor acting first.
 * Nothing here renormalises a result, so rounding in long products stays in the length; ToMatrix
 * and Inverse divide by the squared length and tolerate that, while ToAxisAngle and Slerp read
 * their input as unit length.
 */
#include "framework/runtime/maths/quaternion.h"

#include <algorithm>
#include <cmath>

#include "framework/runtime/maths/maths_sin_cos.h"

namespace qel {

namespace {

// Half-angle sines and cosines of an Euler set, from the polynomial.
struct HalfAngles {
  float sx, sy, sz, cx, cy, cz;
};

HalfAngles MakeHalfAngles(const Vector4& angles) {
  Vector4 s;
  Vector4 c;
  // One call serves three angles; the fourth lane is filler.
  SinCos4(Vector4(angles.x * 0.5f, angles.y * 0.5f, angles.z * 0.5f, 0.0f), &s, &c);
  return {s.x, s.y, s.z, c.x, c.y, c.z};
}

Quaternion AxisX(const HalfAngles& h) { return Quaternion(h.sx, 0.0f, 0.0f, h.cx); }
Quaternion AxisY(const HalfAngles& h) { return Quaternion(0.0f, h.sy, 0.0f, h.cy); }
Quaternion AxisZ(const HalfAngles& h) { return Quaternion(0.0f, 0.0f, h.sz, h.cz); }

}  // namespace

Quaternion& Quaternion::FromMatrix(Quaternion& out, const Matrix4& m) {
  // For a rotation the trace is 4w² - 1, so a positive one means |w| is above 0.5 and dividing by
  // it is well conditioned. A 90° turn about z has trace 1: s = 1.414, w = 0.707 and z = 2·0.354 =
  // 0.707.
  const float trace = m.At(0, 0) + m.At(1, 1) + m.At(2, 2);
  if (trace > 0.0f) {
    const float s = std::sqrt(trace + 1.0f);
    const float r = 0.5f / s;
    out = Quaternion((m.At(2, 1) - m.At(1, 2)) * r, (m.At(0, 2) - m.At(2, 0)) * r,
                     (m.At(1, 0) - m.At(0, 1)) * r, s * 0.5f);
    return out;
  }
  int i = 0;
  if (m.At(1, 1) > m.At(0, 0)) i = 1;
  if (m.At(2, 2) > m.At(i, i)) i = 2;
  // j and k follow i cyclically, which keeps the sign of the w difference right for every choice
  // of i.
  const int j = (i + 1) % 3;
  const int k = (j + 1) % 3;
  // The argument is at least 1 here (the largest diagonal element of a
  // matrix whose trace is not positive), so s is never 0.
  const float s = std::sqrt(m.At(i, i) - m.At(j, j) - m.At(k, k) + 1.0f);
  const float r = 0.5f / s;
  float q[3];
  q[i] = s * 0.5f;
  q[j] = (m.At(j, i) + m.At(i, j)) * r;
  q[k] = (m.At(k, i) + m.At(i, k)) * r;
  out = Quaternion(q[0], q[1], q[2], (m.At(k, j) - m.At(j, k)) * r);
  return out;
}

Matrix4 Quaternion::ToMatrix(const Quaternion& q, float /*epsilon*/) {
  const float n = Dot(q, q);
  if (n == 0.0f) return Matrix4::Identity();
  // With (0, 0, 2, 2), n is 8 and s is 0.25, so element (1, 0) is 0.25·4 = 1, the same 90° turn as
  // the unit quaternion.
  const float s = 2.0f / n;
  const float x = q.x, y = q.y, z = q.z, w = q.w;
  Matrix4 r = Matrix4::Identity();
  r.At(0, 0) = 1.0f - s * (y * y + z * z);
  r.At(0, 1) = s * (x * y - w * z);
  r.At(0, 2) = s * (x * z + w * y);
  r.At(1, 0) = s * (x * y + w * z);
  r.At(1, 1) = 1.0f - s * (x * x + z * z);
  r.At(1, 2) = s * (y * z - w * x);
  r.At(2, 0) = s * (x * z - w * y);
  r.At(2, 1) = s * (y * z + w * x);
  r.At(2, 2) = 1.0f - s * (x * x + y * y);
  return r;
}

void Quaternion::ToAxisAngle(const Quaternion& q, Vector4& axis, float& angle) {
  const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
  if (length > 0.0f) {
    // Rounding can push w just past 1, where acos would give NaN. A negative w gives an angle
    // above pi.
    angle = 2.0f * std::acos(std::clamp(q.w, -1.0f, 1.0f));
    const float inverse = 1.0f / length;
    axis = Vector4(q.x * inverse, q.y * inverse, q.z * inverse, 0.0f);
    return;
  }
  axis = Vector4(0.0f, 0.0f, 1.0f, 0.0f);
  angle = 0.0f;
}

Quaternion Quaternion::Inverse(const Quaternion& q) {
  const float n = Dot(q, q);
  const float inverse = 1.0f / n;
  // A non-zero q whose squared length is too small for a finite reciprocal also ends here.
  if (n == 0.0f || std::isinf(inverse)) return Identity();
  return Quaternion(-q.x * inverse, -q.y * inverse, -q.z * inverse, q.w * inverse);
}

Quaternion Quaternion::Multiply(const Quaternion& a, Quaternion b) {
  return Quaternion(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                    a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                    a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
                    a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t, float epsilon) {
  // The exact ends return before the sign flip below, so t = 1 keeps b's own sign.
  if (t == 0.0f) return a;
  if (t == 1.0f) return b;
  // The shorter arc: q and -q are the same rotation.
  if (!(Dot(a, b) >= 0.0f)) b = Quaternion(-b.x, -b.y, -b.z, -b.w);
  const float theta = std::acos(std::clamp(Dot(a, b), -1.0f, 1.0f));
  if (theta < epsilon) return a;
  const float sin_theta = std::sin(theta);
  // Only reachable with epsilon <= 0: equal quaternions have no arc to follow.
  if (sin_theta == 0.0f) return a;
  const float inverse = 1.0f / sin_theta;
  // The weights for theta = 60° and t = 0.5 are both 0.5 / 0.866 = 0.577.
  const float wa = std::sin((1.0f - t) * theta) * inverse;
  const float wb = std::sin(t * theta) * inverse;
  return Quaternion(a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb,
                    a.w * wa + b.w * wb);
}

Quaternion Quaternion::FromEulerXYZ(const Vector4& angles) {
  const HalfAngles h = MakeHalfAngles(angles);
  return Multiply(Multiply(AxisX(h), AxisY(h)), AxisZ(h));
}

Quaternion Quaternion::FromEulerYXZ(const Vector4& angles) {
  const HalfAngles h = MakeHalfAngles(angles);
  return Multiply(Multiply(AxisY(h), AxisX(h)), AxisZ(h));
}

Quaternion Quaternion::FromEulerZYX(const Vector4& angles) {
  const HalfAngles h = MakeHalfAngles(angles);
  return Multiply(Multiply(AxisZ(h), AxisY(h)), AxisX(h));
}

Quaternion Quaternion::FromEulerAngles(const Vector4& angles, EulerOrder order) {
  switch (order) {
    case EulerOrder::kXYZ:
      return FromEulerXYZ(angles);
    case EulerOrder::kZYX:
      return FromEulerZYX(angles);
    case EulerOrder::kYXZ:
    // Codes outside the enumerators are treated as kYXZ.
    default:
      return FromEulerYXZ(angles);
  }
}

}  // namespace qel
