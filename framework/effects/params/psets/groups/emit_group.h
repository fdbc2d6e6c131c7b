// "Emit": how particles are born and how long they live.
#pragma once

#include "framework/effects/params/psets/psets_group_of.h"
#include "framework/effects/params/psets/psets_member_rows.h"

namespace qel {

// lifebounds_center has the range [0, 0] on x: particles are born on the
// plane x = 0. The fourth lanes of the three-vectors are 0 throughout.
#define QEL_EMIT_VALUES(X, N)                                                                \
  X(vel_min, PsetsFloat, PsetsFlag::Bit3, 0.001f, 0.0f, 1.0f)                                 \
  X(vel_mul, PsetsFloat, PsetsFlag::Bit3, 0.19f, 0.0f, 2.0f)                                  \
  X(vel_var, PsetsFloat, PsetsFlag::Bit3, 0.05f, 0.0f, 1.0f)                                  \
  X(vel_zscale, PsetsFloat, 0, 0.5f, 0.0f, 1.0f)                                              \
  X(wait_time, PsetsFloat, PsetsFlag::Bit3, 2.0f, 0.00016666668f, 5.0f)                       \
  X(wait_time_var, PsetsFloat, 0, 0.15f, 0.0f, 0.5f)                                          \
  X(aging_speed, PsetsFloat, PsetsFlag::Bit3, 0.001f, 0.0001f, 0.05f)                         \
  X(aging_speed_var, PsetsFloat, 0, 0.0f, 0.0f, 0.5f)                                         \
  X(lifebounds_center, PsetsVec3, 0, Vector4(0, 0, 0, 0), Vector4(0, -10, -10, 0),            \
    Vector4(0, 10, 10, 0))                                                                    \
  X(lifebounds_size, PsetsVec3, 0, Vector4(5, 5, 5, 0), Vector4(0, 0, 0, 0),                  \
    Vector4(10, 10, 10, 0))

// The emitter's parameters as the particle simulation reads them.
struct EmitParams {
  QEL_EMIT_VALUES(QEL_PSETS_PARAM_FIELD, QEL_PSETS_SKIP)
};

struct EmitMembers {
  static constexpr char kGroupName[] = "Emit";
  // Holds the declared defaults; no store updates it (Assign copies it).
  EmitParams params;
  QEL_EMIT_VALUES(QEL_PSETS_MEMBER, QEL_PSETS_MEMBER)
  void Declare(PsetsValues* set);
  void AssignFrom(const EmitMembers& source);
};

// Writes the defaults into the record, then declares every value in order
// (records only with a set).
void DeclareEmitValues(EmitMembers* members, PsetsValues* set);
// The current value of every value into its field of `out`.
void ReadEmitParams(const EmitMembers& members, EmitParams* out);

using EmitValues = PsetsValuesOf<EmitMembers>;
using EmitGroup = PsetsGroupOf<EmitValues>;

}  // namespace qel
