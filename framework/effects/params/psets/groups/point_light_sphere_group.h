// "PointLightSphere": a point light placed on a sphere around the scene by
// two angles and a distance, with its attenuation and colours.
#pragma once

#include "framework/effects/params/psets/psets_group_of.h"
#include "framework/effects/params/psets/psets_member_rows.h"
#include "framework/runtime/maths/matrix4.h"

namespace qel {

#define QEL_POINT_LIGHT_SPHERE_VALUES(X)                                                      \
  X(theta_phi, PsetsVec2, PsetsFlag::Angle | PsetsFlag::AngleLerp, Vector2(2.3561945f, 0.0f),  \
    Vector2(0.0f, -3.1415927f), Vector2(3.1415927f, 3.1415927f))                               \
  X(distance, PsetsFloat, PsetsFlag::Bit3, 4.0f, 0.0f, 40.0f)                                  \
  X(attn, PsetsVec3, PsetsFlag::Bit3, Vector4(1, 0, 0, 0), Vector4(0, 0, 0, 0),                \
    Vector4(1, 1, 1, 0))                                                                       \
  X(ambient_color, PsetsVec3, PsetsFlag::Bit10, Vector4(0.2f, 0.2f, 0.2f, 0.2f),               \
    Vector4(0, 0, 0, 0), Vector4(1, 1, 1, 1))                                                  \
  X(diffuse_color, PsetsVec3, PsetsFlag::Bit10, Vector4(1, 1, 1, 1), Vector4(0, 0, 0, 0),      \
    Vector4(1, 1, 1, 1))                                                                       \
  X(fade, PsetsFloat, 0, 1.0f, 0.0f, 1.0f)

struct PointLightSphereMembers {
  static constexpr char kGroupName[] = "PointLightSphere";
  QEL_POINT_LIGHT_SPHERE_VALUES(QEL_PSETS_MEMBER)
  void Declare(PsetsValues* set);
  void AssignFrom(const PointLightSphereMembers& source);

  // The light as the lit programs take it, from the current theta_phi
  // (θ, φ), distance D and attn:
  //   column 0  the position (D·sinθ·sinφ, D·cosθ, D·sinθ·cosφ, 1): θ from
  //             +Y, φ turning about +Y from +Z towards +X;
  //   column 1  the attenuation (a0, a1, a2, 0), or (1, 0, 0, 0) when a0, a1
  //             and a2 are all 0 (the declared default);
  //   columns 2 and 3 zero.
  Matrix4 PackLight() const;
};

using PointLightSphereValues = PsetsValuesOf<PointLightSphereMembers>;
using PointLightSphereGroup = PsetsGroupOf<PointLightSphereValues>;

}  // namespace qel
