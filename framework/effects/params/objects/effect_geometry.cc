/*
 * Computes rotations, a wave instance's model matrix and its edge curve, using only the arguments
 * and the members' current values.
 */
#include "framework/effects/params/objects/effect_geometry.h"

#include <cmath>

#include "framework/runtime/maths/quaternion.h"

namespace qel {

// A quarter turn takes (0, 0, 1) to (1, 0, 0).
Vector4 RotateAboutY(const Vector4& v, float angle) {
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  return Vector4(v.x * c + v.z * s, v.y, v.z * c - v.x * s, v.w);
}

// A quarter turn takes (0, 1, 0) to (0, 0, 1).
Vector4 RotateAboutX(const Vector4& v, float angle) {
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  return Vector4(v.x, v.y * c - v.z * s, v.y * s + v.z * c, v.w);
}

Matrix4 WaveInstanceModelMatrix(const WaveInstanceMembers& members) {
  const Vector4 t = members.translation.Value();
  Matrix4 translation = Matrix4::Identity();
  translation.SetColumn(3, Vector4(t.x, t.y, t.z, 1.0f));
  const Matrix4 rotation = Quaternion::ToMatrix(members.rotation.Value(), 0.0001f);
  return Matrix4::Multiply(translation, rotation);
}

WaveCrossSection CrossSectionCoefficients(const WaveInstanceMembers& members, float blend) {
  const Vector4 c0 = members.cross_section.Value();
  const Vector4 c1 = members.cross_section_flat.Value();
  const Vector4 s = c0 + (c1 - c0) * blend;
  // The Hermite basis folded into power-basis weights of (p0, p1, m0, m1).
  constexpr Vector4 kCubic(2.0f, -2.0f, 1.0f, 1.0f);
  // For S = (0, 1, 0, 0) the weights give a = -2 and b = 3, with c = d = 0, so h(0.5) = -0.25 +
  // 0.75 = 0.5 and h(1) = 1.
  constexpr Vector4 kQuadratic(-3.0f, 3.0f, -2.0f, -1.0f);
  return {s, Vector4(Dot(kCubic, s), Dot(kQuadratic, s), s.z, s.x)};
}

}  // namespace qel
