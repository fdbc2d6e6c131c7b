/*
 * Generates FocusMembers' functions and the read-out from one list, keeping record and members in
 * step.
 */
#include "framework/effects/params/psets/groups/focus_group.h"

namespace qel {

QEL_PSETS_DEFINE_RECORD_MEMBERS(FocusMembers, FocusParams, QEL_FOCUS_VALUES)
QEL_PSETS_DEFINE_READ_OUT(ReadFocusParams, FocusMembers, FocusParams, QEL_FOCUS_VALUES)

void DeclareFocusValues(FocusMembers* members, PsetsValues* set) { members->Declare(set); }

}  // namespace qel
