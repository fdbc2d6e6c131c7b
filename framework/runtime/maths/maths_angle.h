// Angles between directions and interpolation of angles along the shorter
// arc. All angles are radians.
#pragma once

#include "framework/runtime/maths/vector2.h"
#include "framework/runtime/maths/vector4.h"

namespace qel {

// The signed angle from u to v in [-pi, pi]: the arc cosine of the clamped
// dot product of the normalised vectors, negated unless the cross term
// u.x·v.y - u.y·v.x is above 0 (so opposite or equal directions come out
// non-positive). A zero vector has no direction and gives 0.
float SignedAngle2D(const Vector2& u, Vector2 v);

// a moved by the fraction t of the shorter arc towards b, folded into
// (-pi, pi]. t = 0 gives a and t = 1 gives b (each folded); t outside [0, 1]
// extrapolates along the same arc. Exactly opposite angles go the negative
// way.
float LerpAngle(float a, float b, float t);
// Per component, with a t per component.
Vector2 LerpAngleVec2(const Vector2& a, const Vector2& b, const Vector2& t);
// x, y, z per component; w = 0.
Vector4 LerpAngleVec3(const Vector4& a, const Vector4& b, const Vector4& t);
// All four components.
Vector4 LerpAngleVec4(const Vector4& a, const Vector4& b, const Vector4& t);
// The same with one t for every component.
Vector2 LerpAngleVec2(const Vector2& a, const Vector2& b, float t);
Vector4 LerpAngleVec3(const Vector4& a, const Vector4& b, float t);
Vector4 LerpAngleVec4(const Vector4& a, const Vector4& b, float t);

}  // namespace qel
