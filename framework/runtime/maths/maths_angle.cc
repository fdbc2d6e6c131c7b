/*
 * Measures the signed angle between two directions and uses it to interpolate angles along the
 * shorter arc. LerpAngle turns both angles into unit vectors for SignedAngle2D, and the vector
 * versions apply LerpAngle per component. The versions with a single t copy it into each component
 * and forward.
 */
#include "framework/runtime/maths/maths_angle.h"

#include <algorithm>
#include <cmath>

namespace qel {

float SignedAngle2D(const Vector2& u, Vector2 v) {
  const Vector2 un = Normalize(u);
  v = Normalize(v);
  if (un == Vector2() || v == Vector2()) return 0.0f;
  // Rounding can push the dot product of unit vectors slightly past 1, where acos would give NaN.
  const float angle = std::acos(std::clamp(Dot(un, v), -1.0f, 1.0f));
  return Cross(un, v) > 0.0f ? angle : -angle;
}

float LerpAngle(float a, float b, float t) {
  const float d = SignedAngle2D(Vector2(std::cos(a), std::sin(a)), Vector2(std::cos(b), std::sin(b)));
  // From a = 3 to b = -3 the shorter arc is about +0.283, not -6. At t = 1 the sum is 3.283, which
  // the atan2 below folds back to -3.
  const float angle = a + t * d;
  return std::atan2(std::sin(angle), std::cos(angle));
}

Vector2 LerpAngleVec2(const Vector2& a, const Vector2& b, const Vector2& t) {
  return Vector2(LerpAngle(a.x, b.x, t.x), LerpAngle(a.y, b.y, t.y));
}

Vector4 LerpAngleVec3(const Vector4& a, const Vector4& b, const Vector4& t) {
  return Vector4(LerpAngle(a.x, b.x, t.x), LerpAngle(a.y, b.y, t.y), LerpAngle(a.z, b.z, t.z),
                 0.0f);
}

Vector4 LerpAngleVec4(const Vector4& a, const Vector4& b, const Vector4& t) {
  return Vector4(LerpAngle(a.x, b.x, t.x), LerpAngle(a.y, b.y, t.y), LerpAngle(a.z, b.z, t.z),
                 LerpAngle(a.w, b.w, t.w));
}

Vector2 LerpAngleVec2(const Vector2& a, const Vector2& b, float t) {
  return LerpAngleVec2(a, b, Vector2(t, t));
}

Vector4 LerpAngleVec3(const Vector4& a, const Vector4& b, float t) {
  return LerpAngleVec3(a, b, Vector4(t, t, t, t));
}

Vector4 LerpAngleVec4(const Vector4& a, const Vector4& b, float t) {
  return LerpAngleVec4(a, b, Vector4(t, t, t, t));
}

}  // namespace qel
