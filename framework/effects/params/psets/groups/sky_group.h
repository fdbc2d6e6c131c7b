// "Sky": the sky dome behind the waves: the sun, the zenith and horizon
// colours and the shape of the horizon. Angles are radians.
#pragma once

#include "framework/effects/params/psets/psets_group_of.h"
#include "framework/effects/params/psets/psets_member_rows.h"

namespace qel {

#define QEL_SKY_VALUES(X)                                                                     \
  X(theta_phi, PsetsVec2, PsetsFlag::Angle | PsetsFlag::AngleLerp, Vector2(2.3561945f, 0.0f),  \
    Vector2(0.0f, -3.1415927f), Vector2(3.1415927f, 3.1415927f))                               \
  X(distance, PsetsFloat, PsetsFlag::Bit3, 120.0f, 0.0f, 200.0f)                               \
  X(sun_color, PsetsVec3, PsetsFlag::Bit10, Vector4(1, 1, 1, 1), Vector4(0, 0, 0, 0),          \
    Vector4(1, 1, 1, 1))                                                                       \
  X(sun_power, PsetsFloat, PsetsFlag::Bit3, 50.0f, 1.0f, 80.0f)                                \
  X(sun_control, PsetsFloat, 0, 1.0f, 0.0f, 4.0f)                                              \
  X(zenith_color, PsetsVec3, PsetsFlag::Bit10, Vector4(0, 0, 0, 0), Vector4(0, 0, 0, 0),       \
    Vector4(1, 1, 1, 1))                                                                       \
  X(horizon_color, PsetsVec3, PsetsFlag::Bit10, Vector4(0, 0, 0, 0), Vector4(0, 0, 0, 0),      \
    Vector4(1, 1, 1, 1))                                                                       \
  X(wave_fog_alpha, PsetsFloat, 0, 0.0f, 0.0f, 1.0f)                                           \
  X(radius, PsetsFloat, PsetsFlag::Bit3, 8.36f, 0.2f, 10.0f)                                   \
  X(xscale, PsetsFloat, 0, 0.6f, 0.0f, 4.0f)                                                   \
  X(side_angle, PsetsFloat, PsetsFlag::Angle, 0.6981317f, 0.017453292f, 1.5707964f)            \
  X(horizon_angle, PsetsFloat, PsetsFlag::Angle, 0.12217305f, 0.0f, 0.5235988f)                \
  X(horizon_blend_range, PsetsFloat, PsetsFlag::Bit3, 0.0f, 0.0f, 1.0f)                        \
  X(horizon_curvature, PsetsFloat, PsetsFlag::Angle, 0.17453292f, 0.0f, 0.5235988f)            \
  X(sky_blend_start, PsetsFloat, PsetsFlag::Angle, 0.4886922f, 0.0f, 1.5707964f)               \
  X(sky_blend_range, PsetsFloat, PsetsFlag::Angle, 0.13962634f, 0.017453292f, 1.5707964f)      \
  X(pos_distortion_scale, PsetsFloat, PsetsFlag::Bit3, 0.2f, 0.0f, 1.0f)                       \
  X(grad_distortion_scale, PsetsFloat, PsetsFlag::Bit3, 0.2f, 0.0f, 1.0f)                      \
  X(horizon_distortion_scale, PsetsFloat, PsetsFlag::Bit3, 0.2f, 0.0f, 1.0f)

struct SkyMembers {
  static constexpr char kGroupName[] = "Sky";
  QEL_SKY_VALUES(QEL_PSETS_MEMBER)
  void Declare(PsetsValues* set);
  void AssignFrom(const SkyMembers& source);
};

using SkyValues = PsetsValuesOf<SkyMembers>;
using SkyGroup = PsetsGroupOf<SkyValues>;

}  // namespace qel
