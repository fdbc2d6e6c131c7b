/*
 * Generates LitMembers' functions and the read-out from one list; DeclareLitValues only forwards
 * to Declare.
 */
#include "framework/effects/params/psets/groups/lit_group.h"

namespace qel {

QEL_PSETS_DEFINE_RECORD_MEMBERS(LitMembers, LitParams, QEL_LIT_VALUES)
QEL_PSETS_DEFINE_READ_OUT(ReadLitParams, LitMembers, LitParams, QEL_LIT_VALUES)

void DeclareLitValues(LitMembers* members, PsetsValues* set) { members->Declare(set); }

}  // namespace qel
