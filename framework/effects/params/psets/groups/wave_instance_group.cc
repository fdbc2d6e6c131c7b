#include "framework/effects/params/psets/groups/wave_instance_group.h"

namespace qel {

QEL_PSETS_DEFINE_MEMBERS(WaveInstanceMembers, QEL_WAVE_INSTANCE_VALUES)

void DeclareWaveInstanceValues(WaveInstanceMembers* members, PsetsValues* set) {
  members->Declare(set);
}

}  // namespace qel
