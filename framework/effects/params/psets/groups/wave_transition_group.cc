#include "framework/effects/params/psets/groups/wave_transition_group.h"

namespace qel {

QEL_PSETS_DEFINE_MEMBERS(WaveTransitionMembers, QEL_WAVE_TRANSITION_VALUES)

}  // namespace qel
