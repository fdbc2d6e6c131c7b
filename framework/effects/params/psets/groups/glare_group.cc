/*
 * Generates GlareMembers' functions and the read-out from one list, so a new row reaches both.
 */
#include "framework/effects/params/psets/groups/glare_group.h"

namespace qel {

QEL_PSETS_DEFINE_RECORD_MEMBERS(GlareMembers, GlareParams, QEL_GLARE_VALUES)
QEL_PSETS_DEFINE_READ_OUT(ReadGlareParams, GlareMembers, GlareParams, QEL_GLARE_VALUES)

void DeclareGlareValues(GlareMembers* members, PsetsValues* set) { members->Declare(set); }

}  // namespace qel
