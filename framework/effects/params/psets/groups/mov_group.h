// "Mov": how particles move: friction, spin, gravity, wind and brownian
// shake.
#pragma once

#include "framework/effects/params/psets/psets_group_of.h"
#include "framework/effects/params/psets/psets_member_rows.h"

namespace qel {

// wind_scale_10 is a coarse step of ten units on top of wind_scale; it has
// no field of its own (the read-out folds it into wind_scale). The upper
// bound of brownian_scale_shake is twice its default.
#define QEL_MOV_VALUES(X, N)                                                                 \
  X(friction, PsetsFloat, PsetsFlag::Bit3, 0.030551f, 0.01f, 0.4f)                            \
  X(spin_time_scale, PsetsFloat, PsetsFlag::Bit3, 2.74f, 1.0f, 5.0f)                          \
  X(delta_time, PsetsFloat, PsetsFlag::Bit3, 0.03f, 0.00083333335f, 0.083333336f)             \
  X(gravity, PsetsFloat, 0, -0.000068f, -0.0002f, 0.0f)                                       \
  X(wind_dir, PsetsVec3, 0, Vector4(0.152f, 0.0f, 0.35f, 0.0f),                               \
    Vector4(-0.5f, -0.5f, -0.5f, 0.0f), Vector4(0.5f, 0.5f, 0.5f, 0.0f))                      \
  X(wind_scale, PsetsFloat, PsetsFlag::Bit3, 0.004f, 0.0f, 1.0f)                              \
  N(wind_scale_10, PsetsFloat, PsetsFlag::Bit3, 0.0f, 0.0f, 1.0f)                             \
  X(brownian_scale, PsetsFloat, PsetsFlag::Bit3, 0.0025f, 0.0f, 7.0f)                         \
  X(brownian_scale_shake, PsetsFloat, 0, 6.0f, 0.0f, 2.0f * 6.0f)

struct MovParams {
  QEL_MOV_VALUES(QEL_PSETS_PARAM_FIELD, QEL_PSETS_SKIP)
};

struct MovMembers {
  static constexpr char kGroupName[] = "Mov";
  // Holds the declared defaults; no store updates it (Assign copies it).
  MovParams params;
  QEL_MOV_VALUES(QEL_PSETS_MEMBER, QEL_PSETS_MEMBER)
  void Declare(PsetsValues* set);
  void AssignFrom(const MovMembers& source);
};

void DeclareMovValues(MovMembers* members, PsetsValues* set);
// The current values into `out`; its wind_scale is wind_scale + 10 ×
// wind_scale_10.
void ReadMovParams(const MovMembers& members, MovParams* out);

using MovValues = PsetsValuesOf<MovMembers>;
using MovGroup = PsetsGroupOf<MovValues>;

}  // namespace qel
