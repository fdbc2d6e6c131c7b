#include "framework/effects/params/psets/groups/sky_group.h"

namespace qel {

QEL_PSETS_DEFINE_MEMBERS(SkyMembers, QEL_SKY_VALUES)

}  // namespace qel
