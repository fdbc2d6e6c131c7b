// "Glare": the particles' glare pass; glare_p1 and glare_p2 shape the glare
// falloff texture.
#pragma once

#include "framework/effects/params/psets/psets_group_of.h"
#include "framework/effects/params/psets/psets_member_rows.h"

namespace qel {

#define QEL_GLARE_VALUES(X, N)                                  \
  X(glare, PsetsFloat, 0, 1.0f, 0.0f, 1.0f)                      \
  X(glare_scale, PsetsFloat, 0, 4.16f, 0.0f, 8.0f)               \
  X(glare_p1, PsetsFloat, PsetsFlag::Bit3, 0.99f, 0.0f, 20.0f)   \
  X(glare_p2, PsetsFloat, PsetsFlag::Bit3, 4.44f, 0.0f, 20.0f)

struct GlareParams {
  QEL_GLARE_VALUES(QEL_PSETS_PARAM_FIELD, QEL_PSETS_SKIP)
};

struct GlareMembers {
  static constexpr char kGroupName[] = "Glare";
  // Holds the declared defaults; no store updates it (Assign copies it).
  GlareParams params;
  QEL_GLARE_VALUES(QEL_PSETS_MEMBER, QEL_PSETS_MEMBER)
  void Declare(PsetsValues* set);
  void AssignFrom(const GlareMembers& source);
};

void DeclareGlareValues(GlareMembers* members, PsetsValues* set);
void ReadGlareParams(const GlareMembers& members, GlareParams* out);

using GlareValues = PsetsValuesOf<GlareMembers>;
using GlareGroup = PsetsGroupOf<GlareValues>;

}  // namespace qel
