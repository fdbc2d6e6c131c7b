// The line and frame geometry of direct manipulation.
#pragma once

#include <cstdint>

#include "framework/runtime/maths/matrix4.h"
#include "framework/runtime/maths/vector4.h"
#include "framework/widget/touch/pointer_limits.h"

namespace qel::widget {

// The points of the lines (p1 + s d1) and (p2 + t d2) closest to each
// other, over x, y, z, written when asked for; answers their distance.
// Lines closer to parallel than 0.0001 take s = t = 0.
float ClosestPointsOfLines(const Vector4& p1, const Vector4& d1, const Vector4& p2,
                           const Vector4& d2, Vector4* on_first, Vector4* on_second);

// The frame whose z axis is forward and whose x axis is up x z (both w set
// to 0 in place); a direction without length normalises as if of length 1.
void LookRotationMatrix(Vector4& forward, Vector4& up, Matrix4* out);

// The rotation M = Rz(e.z) * Rx(e.x) * Ry(e.y) of Euler angles e.
Matrix4 RotationZXY(const Vector4& e);

// Rounds x, y and z to the nearest multiple of their grid step (halves
// upward; a step of 0 snaps to whole units) and w to a whole number;
// nothing when every step is 0.
void SnapToGrid(const uint8_t grid[3], Vector4& p);

// Clamps x, y and z to the limits (to 0 without them) and w to 0; 1 and
// out (when given) = clamped - requested when x, y or z changed, else 0.
int32_t ClampToLimits(const PointerLimits* limits, Vector4& p, Vector4* out);

}  // namespace qel::widget
