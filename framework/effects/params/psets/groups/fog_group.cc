/*
 * Generates FogMembers' functions from the list that declares its fields.
 */
#include "framework/effects/params/psets/groups/fog_group.h"

namespace qel {

QEL_PSETS_DEFINE_MEMBERS(FogMembers, QEL_FOG_VALUES)

}  // namespace qel
