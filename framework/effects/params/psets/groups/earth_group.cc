/*
 * Generates EarthMembers' functions from the list that declares its fields.
 */
#include "framework/effects/params/psets/groups/earth_group.h"

namespace qel {

QEL_PSETS_DEFINE_MEMBERS(EarthMembers, QEL_EARTH_VALUES)

}  // namespace qel
