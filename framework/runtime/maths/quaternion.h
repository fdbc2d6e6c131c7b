// Quaternion of the framework's maths: (x, y, z, w), w the scalar part.
//
// A rotation by angle a about the unit axis n is (n·sin(a/2), cos(a/2)); its
// matrix rotates points right-handedly, so (0, 0, sin 45°, cos 45°) maps the
// x axis onto the y axis. Functions that say so accept quaternions that are
// not of unit length.
#pragma once

#include "framework/runtime/maths/matrix4.h"
#include "framework/runtime/maths/vector4.h"

namespace qel {

struct alignas(16) Quaternion {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 1.0f;

  constexpr Quaternion() = default;
  constexpr Quaternion(float x_value, float y_value, float z_value, float w_value)
      : x(x_value), y(y_value), z(z_value), w(w_value) {}

  static constexpr Quaternion Identity() { return Quaternion(); }

  // Writes the quaternion of m's upper 3x3 rotation to out (Shoemake's
  // method) and returns out. The largest component found comes out positive,
  // so the result may be the negation of the quaternion that built m.
  static Quaternion& FromMatrix(Quaternion& out, const Matrix4& m);
  // The same, answered by value (the form the drawing, widget and effect
  // layers call).
  static Quaternion FromMatrix(const Matrix4& m) {
    Quaternion q;
    return FromMatrix(q, m);
  }
  // Rotation matrix of q divided by its squared length, so any non-zero
  // length gives the same rotation; the zero quaternion gives the identity.
  // epsilon is accepted for the callers that pass one and not used.
  static Matrix4 ToMatrix(const Quaternion& q, float epsilon = 0.0f);
  // Axis (first three components; w carries no meaning) and angle of a unit
  // quaternion. A zero vector part gives axis (0, 0, 1, 0) and angle 0.
  static void ToAxisAngle(const Quaternion& q, Vector4& axis, float& angle);
  // The conjugate divided by the squared length. The zero quaternion has no
  // inverse and gives the identity, so that callers never see infinities.
  static Quaternion Inverse(const Quaternion& q);
  // Hamilton product a·b: the rotation b acts first.
  static Quaternion Multiply(const Quaternion& a, Quaternion b);
  // Spherical interpolation on the shorter arc: t = 0 gives a, t = 1 gives b
  // unchanged; an arc shorter than epsilon gives a. Not renormalised. Callers
  // pass epsilon = 0.0001.
  static Quaternion Slerp(Quaternion a, Quaternion b, float t, float epsilon);

  // Quaternions of Euler-angle sets (w of angles is ignored), through the
  // polynomial sine and cosine of maths_sin_cos.h.
  static Quaternion FromEulerXYZ(const Vector4& angles);
  static Quaternion FromEulerYXZ(const Vector4& angles);
  static Quaternion FromEulerZYX(const Vector4& angles);
  static Quaternion FromEulerAngles(const Vector4& angles, EulerOrder order = EulerOrder::kYXZ);
};

constexpr bool operator==(const Quaternion& a, const Quaternion& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
constexpr float Dot(const Quaternion& a, const Quaternion& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}
inline Quaternion operator*(const Quaternion& a, const Quaternion& b) {
  return Quaternion::Multiply(a, b);
}

}  // namespace qel
