#include "framework/effects/params/psets/groups/shadow_group.h"

namespace qel {

QEL_PSETS_DEFINE_MEMBERS(ShadowMembers, QEL_SHADOW_VALUES)

}  // namespace qel
