// "Earth": the globe behind the pages: its iris rim, size, placement and
// spin, and how ground and sea take light. The names are the ones the
// presets use, "ambiant_ground" and "inertial_w_mul" included.
#pragma once

#include "framework/effects/params/psets/psets_group_of.h"
#include "framework/effects/params/psets/psets_member_rows.h"

namespace qel {

// edge_iris_fresnel_control stops at 0.999: at 1 the rim's power term
// would divide by zero. translation and rotation are unranged; rotation is
// kept normalised.
#define QEL_EARTH_VALUES(X)                                                         \
  X(edge_iris_fresnel_front, PsetsFloat, 0, 0.0f, 0.0f, 1.0f)                        \
  X(edge_iris_fresnel_control, PsetsFloat, PsetsFlag::Bit3, 0.2f, 0.0f, 0.999f)      \
  X(edge_iris_fresnel_coeff, PsetsFloat, PsetsFlag::Bit3, 1.0f, 0.0f, 4.0f)          \
  X(edge_iris_start, PsetsFloat, PsetsFlag::Bit3, 0.3f, 0.0f, 1.0f)                  \
  X(radius, PsetsFloat, PsetsFlag::Bit3, 0.35f, 0.0f, 1.0f)                          \
  X(translation, PsetsVec3, PsetsFlag::KeepEdit, Vector4(0, 0, 0, 0))                \
  X(rotation, PsetsVec4, PsetsFlag::KeepEdit, Quaternion(0, 0, 0, 1))                \
  X(inertial_w_mul, PsetsFloat, PsetsFlag::Bit3, 0.8f, 0.0f, 2.0f)                   \
  X(inertia_damp, PsetsFloat, 0, 0.97f, 0.0f, 1.0f)                                  \
  X(inertia_thresh, PsetsFloat, 0, 1.0f, 0.0f, 10.0f)                                \
  X(alpha, PsetsFloat, 0, 1.0f, 0.0f, 1.0f)                                          \
  X(env_fade_start, PsetsFloat, 0, 0.8f, 0.0f, 1.0f)                                 \
  X(env_fade_end, PsetsFloat, 0, 1.0f, 0.0f, 2.0f)                                   \
  X(diffuse_ground, PsetsFloat, 0, 0.58f, 0.0f, 1.0f)                                \
  X(diffuse_sea, PsetsFloat, 0, 0.39f, 0.0f, 1.0f)                                   \
  X(specular_ground, PsetsFloat, 0, 0.58f, 0.0f, 1.0f)                               \
  X(specular_sea, PsetsFloat, 0, 0.39f, 0.0f, 1.0f)                                  \
  X(alpha_ground, PsetsFloat, 0, 0.58f, 0.0f, 1.0f)                                  \
  X(alpha_sea, PsetsFloat, 0, 0.39f, 0.0f, 1.0f)                                     \
  X(ambiant_ground, PsetsFloat, 0, 0.58f, 0.0f, 1.0f)                                \
  X(ambiant_sea, PsetsFloat, 0, 0.39f, 0.0f, 1.0f)

struct EarthMembers {
  static constexpr char kGroupName[] = "Earth";
  QEL_EARTH_VALUES(QEL_PSETS_MEMBER)
  void Declare(PsetsValues* set);
  void AssignFrom(const EarthMembers& source);
};

using EarthValues = PsetsValuesOf<EarthMembers>;
using EarthGroup = PsetsGroupOf<EarthValues>;

}  // namespace qel
