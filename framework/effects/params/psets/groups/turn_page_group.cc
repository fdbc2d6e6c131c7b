#include "framework/effects/params/psets/groups/turn_page_group.h"

namespace qel {

QEL_PSETS_DEFINE_MEMBERS(TurnPageMembers, QEL_TURN_PAGE_VALUES)

}  // namespace qel
