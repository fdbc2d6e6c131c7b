// "Lit": how particles are lit by one point light.
#pragma once

#include "framework/effects/params/psets/psets_group_of.h"
#include "framework/effects/params/psets/psets_member_rows.h"

namespace qel {

// The fourth lanes of light_pos and light_attn are 0 in the default and in both bounds, so their
// ranges allow nothing but 0 there. No row uses N, so all nine values also reach LitParams.
#define QEL_LIT_VALUES(X, N)                                                                 \
  X(light_pos, PsetsVec3, 0, Vector4(4.16f, 2.63f, -7.6f, 0.0f), Vector4(-10, -10, -10, 0),   \
    Vector4(10, 10, 10, 0))                                                                   \
  X(light_attn, PsetsVec3, PsetsFlag::Bit3, Vector4(1, 0, 0, 0), Vector4(0, 0, 0, 0),         \
    Vector4(1, 1, 1, 0))                                                                      \
  X(specular_power, PsetsFloat, PsetsFlag::Bit3, 13.94f, 0.0f, 100.0f)                        \
  X(specular_coeff, PsetsFloat, PsetsFlag::Bit3, 74.74f, 0.0f, 800.0f)                        \
  X(lambert_coeff, PsetsFloat, PsetsFlag::Bit3, 8.0f, 0.0f, 80.0f)                            \
  X(exposure, PsetsFloat, PsetsFlag::Bit3, 0.0537f, 0.0f, 10.0f)                              \
  X(fresnel, PsetsFloat, 0, 1.24f, 0.0f, 4.0f)                                                \
  X(color_control, PsetsFloat, 0, 1.0f, 0.0f, 1.0f)                                           \
  X(global_alpha, PsetsFloat, 0, 0.93f, 0.0f, 1.0f)

struct LitParams {
  QEL_LIT_VALUES(QEL_PSETS_PARAM_FIELD, QEL_PSETS_SKIP)
};

// The record and the members start from the same list but part once a value is edited: params
// stays at the defaults, the members carry the change.
struct LitMembers {
  static constexpr char kGroupName[] = "Lit";
  // Holds the declared defaults; no store updates it (Assign copies it).
  LitParams params;
  QEL_LIT_VALUES(QEL_PSETS_MEMBER, QEL_PSETS_MEMBER)
  void Declare(PsetsValues* set);
  void AssignFrom(const LitMembers& source);
};

void DeclareLitValues(LitMembers* members, PsetsValues* set);
// Fills `out` from the members' current values, so an edited exposure shows up here while
// members.params.exposure still reads 0.0537. Call it again after an edit, since `out` is a plain
// copy.
void ReadLitParams(const LitMembers& members, LitParams* out);

using LitValues = PsetsValuesOf<LitMembers>;
using LitGroup = PsetsGroupOf<LitValues>;

}  // namespace qel
