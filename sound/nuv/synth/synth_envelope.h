// The ADSR envelope of a voice, over one sub-block in place.
//
// The level L (Q30) and the phase (0 attack, 1 decay, 2 sustain, 3 hold,
// 4 release, 5 end) live in the voice state. Per sample the level is stepped
// by the phase's curve mode and rate, then tested against the phase's
// target; while short of it the sample is scaled by (L >> 16) >> 14. The
// sample at which the level reaches the target is left to the next phase.
// Curve modes: 0 linear fall, 1 linear rise, 2 two-speed rise, 3 exponential
// fall, 4 exponential rise, 5 hold. A mode that its phase does not allow
// sets error -4 (-5 for a sustain mode above 5), and the voice ends there,
// as it does on reaching phase 5: the rest of the block is silent, the level
// and the running flags become 0.
#pragma once

#include <cstdint>

#include "sound/nuv/synth/synth_records.h"

namespace nuv {

enum SynthEnvelopePhase : uint8_t {
  kSynthPhaseAttack = 0,
  kSynthPhaseDecay = 1,
  kSynthPhaseSustain = 2,
  kSynthPhaseHold = 3,
  kSynthPhaseRelease = 4,
  kSynthPhaseEnd = 5,
};

inline constexpr int32_t kSynthLevelOne = 0x40000000;

void SynthApplyEnvelope(const SynthVoiceParams* params, SynthVoiceState* state, int16_t* signal,
                        uint32_t n);

}  // namespace nuv
