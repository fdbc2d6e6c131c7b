// The source half of a voice's source stage: it follows the voice's chain
// of SynthSource entries (repeat counts, next-source links, the loop and end
// marks of ZUB data) and produces signed 16-bit mono samples from each
// entry's format: silence, five periodic generators, white and clocked
// noise, ten PCM layouts, ZUB and compact ADPCM.
//
// The caller's data must stay valid while a voice may play it; the job
// reads it where the entry says. A PCM or ADPCM entry without data (a null
// address) plays zeros, its position advancing as if it had data.
#pragma once

#include <cstdint>

#include "sound/nuv/synth/synth_records.h"

namespace nuv {

// Room that production may need beyond `needed`: ADPCM decodes whole blocks.
inline constexpr uint32_t kSynthProduceSlack = 27;

// 32767 × sin(π/2 × i/256), truncated: entry 0 is 0, entry 256 is 32767.
const int16_t* SynthSineTable();

// Fills out[0 .. needed): the leftover of the previous sub-block first, then
// the chain, then zeros where the chain cannot supply (end, hold, error).
// out must hold needed + kSynthProduceSlack samples; a surplus is kept as
// the new leftover.
void SynthProduceSource(const SynthVoiceParams* params, SynthVoiceState* state, int16_t* out,
                        uint32_t needed);

// A source list copied without a key-on: the current entry takes the new
// entry's lengths, links and data when the format is the same.
void SynthRefreshSource(const SynthVoiceParams* params, SynthVoiceState* state);

}  // namespace nuv
