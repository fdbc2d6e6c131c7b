// "Focus": how the particles' size and sharpness follow their distance.
#pragma once

#include "framework/effects/params/psets/psets_group_of.h"
#include "framework/effects/params/psets/psets_member_rows.h"

namespace qel {

// far_focus is declared above its range: a declared set starts at 10 while
// the plain record keeps 10.35.
#define QEL_FOCUS_VALUES(X, N)                                                  \
  X(size_middle, PsetsFloat, PsetsFlag::Bit3, 0.0845f, 0.005f, 0.6f)             \
  X(size_near, PsetsFloat, PsetsFlag::Bit3, 0.17f, 0.005f, 0.6f)                 \
  X(size_far, PsetsFloat, PsetsFlag::Bit3, 0.182f, 0.005f, 2.0f)                 \
  X(near_focus, PsetsFloat, 0, 3.88f, 0.0f, 7.0f)                                \
  X(near_focus_dist, PsetsFloat, 0, 3.4f, 0.0f, 10.0f)                           \
  X(near_focus_pow, PsetsFloat, 0, 3.05f, 1.0f, 5.0f)                            \
  X(near_darkness, PsetsFloat, PsetsFlag::Bit3, 1.0f, 0.0f, 10.0f)               \
  X(near_fuzziness, PsetsFloat, PsetsFlag::Bit3, 3.79f, 0.0f, 10.0f)             \
  X(far_focus, PsetsFloat, 0, 10.35f, 0.0f, 10.0f)                               \
  X(far_focus_dist, PsetsFloat, 0, 2.4f, 0.0f, 10.0f)                            \
  X(far_focus_pow, PsetsFloat, 0, 1.72f, 1.0f, 5.0f)                             \
  X(far_darkness, PsetsFloat, PsetsFlag::Bit3, 13.9f, 0.0f, 80.0f)               \
  X(near_align, PsetsFloat, 0, 0.722f, 0.0f, 1.0f)                               \
  X(size_align, PsetsFloat, 0, 13.19f, 0.0f, 20.0f)                              \
  X(global_align, PsetsFloat, 0, 0.0f, 0.0f, 1.0f)

// Plain copy of the group: the X rows of the list become fields and N rows are skipped. This list
// has no N row, so all fifteen values have a field here.
struct FocusParams {
  QEL_FOCUS_VALUES(QEL_PSETS_PARAM_FIELD, QEL_PSETS_SKIP)
};

// Keeps two sets of the same names: the defaults in params and the adjustable values as members.
// After an edit only the members are current, so read them through ReadFocusParams rather than
// from params.
struct FocusMembers {
  static constexpr char kGroupName[] = "Focus";
  // Holds the declared defaults; no store updates it (Assign copies it).
  FocusParams params;
  // Both arguments are the member macro, so a row becomes a member whether it is listed under X or
  // N.
  QEL_FOCUS_VALUES(QEL_PSETS_MEMBER, QEL_PSETS_MEMBER)
  void Declare(PsetsValues* set);
  void AssignFrom(const FocusMembers& source);
};

void DeclareFocusValues(FocusMembers* members, PsetsValues* set);
// Reads the members, not members.params: straight after a declaration with a set, far_focus comes
// out as 10, while params still has 10.35.
void ReadFocusParams(const FocusMembers& members, FocusParams* out);

using FocusValues = PsetsValuesOf<FocusMembers>;
using FocusGroup = PsetsGroupOf<FocusValues>;

}  // namespace qel
