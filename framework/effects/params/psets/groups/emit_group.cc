/*
 * Generates EmitMembers' functions and the read-out from one value list, so both cover the same
 * values.
 */
#include "framework/effects/params/psets/groups/emit_group.h"

namespace qel {

QEL_PSETS_DEFINE_RECORD_MEMBERS(EmitMembers, EmitParams, QEL_EMIT_VALUES)
QEL_PSETS_DEFINE_READ_OUT(ReadEmitParams, EmitMembers, EmitParams, QEL_EMIT_VALUES)

void DeclareEmitValues(EmitMembers* members, PsetsValues* set) { members->Declare(set); }

}  // namespace qel
