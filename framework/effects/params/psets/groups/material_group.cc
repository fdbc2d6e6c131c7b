/*
 * Generates MaterialMembers' functions from the list that declares its fields.
 */
#include "framework/effects/params/psets/groups/material_group.h"

namespace qel {

QEL_PSETS_DEFINE_MEMBERS(MaterialMembers, QEL_MATERIAL_VALUES)

}  // namespace qel
