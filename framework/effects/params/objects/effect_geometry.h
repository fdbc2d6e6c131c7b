// Small geometry of the effect objects, run every frame for every drawn
// effect: pure functions of their inputs that keep no state, allocate
// nothing and never fail. Matrices are column-major with points as column
// vectors (M·p); angles are radians.
#pragma once

#include "framework/effects/params/psets/groups/wave_instance_group.h"
#include "framework/runtime/maths/matrix4.h"
#include "framework/runtime/maths/vector4.h"

namespace qel {

// (x·cosα + z·sinα, y, z·cosα - x·sinα, w).
Vector4 RotateAboutY(const Vector4& v, float angle);
// (x, y·cosα - z·sinα, y·sinα + z·cosα, w).
Vector4 RotateAboutX(const Vector4& v, float angle);

// The model matrix of a wave instance from its plain member block: the
// translation by the current "translation" (its fourth lane ignored) times
// the rotation of the current "rotation" quaternion (the identity for a
// zero quaternion), so that the instance turns about its own origin and is
// then moved.
Matrix4 WaveInstanceModelMatrix(const WaveInstanceMembers& members);

// The cross section of a wave instance's edge.
struct WaveCrossSection {
  // S = (p0, p1, m0, m1): "cross_section" blended towards
  // "cross_section_flat" by the instance's factor (not clamped).
  Vector4 curve;
  // (a, b, c, d) of h(t) = a·t³ + b·t² + c·t + d, the cubic Hermite curve
  // with h(0) = p0, h(1) = p1, h'(0) = m0, h'(1) = m1, to be evaluated by
  // Horner's rule.
  Vector4 coefficients;
};
WaveCrossSection CrossSectionCoefficients(const WaveInstanceMembers& members, float blend);

}  // namespace qel
