#include "framework/effects/params/psets/groups/wave_renderer_group.h"

namespace qel {

QEL_PSETS_DEFINE_MEMBERS(WaveRendererMembers, QEL_WAVE_RENDERER_VALUES)

}  // namespace qel
