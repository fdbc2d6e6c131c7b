#include "framework/effects/params/psets/groups/touch_wave_group.h"

namespace qel {

QEL_PSETS_DEFINE_MEMBERS(TouchWaveMembers, QEL_TOUCH_WAVE_VALUES)

}  // namespace qel
