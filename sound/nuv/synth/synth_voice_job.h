// The SYNTH rack's job: once per sub-block it renders every voice that needs
// it into a mono 16-bit signal (source, resampler, envelope, filters, drive,
// fades), reports the voice's status and mixes the signal into the BUSS bus
// channels through the voice's sends. Busses that no voice reached are
// cleared, so that after the job every bus holds exactly this sub-block's
// voice mix.
//
// The job reads SynthVoiceParams and reads and writes SynthVoiceState; it
// takes no lock and never fails. All its arithmetic is integer fixed point:
// Q12 gains, Q14 pitch, Q30 envelope levels.
#pragma once

#include <cstdint>

#include "sound/nuv/render/render_context.h"
#include "sound/nuv/synth/synth_records.h"

namespace nuv {

// The largest bus count a context can name (a byte).
inline constexpr uint32_t kSynthMaxBusWords = (255 + 31) / 32;
inline constexpr int32_t kSynthFadeSamples = 32;

struct SynthIterator {
  const SynthJobArgs* args;
  const RenderContext* context;
  int32_t voice;  // -1 before the first
  uint32_t touched[kSynthMaxBusWords];
};

// The job entry: (context, {flag, &SynthJobArgs, size}, 1). Returns 0.
int32_t SynthVoiceJob(const RenderContext* context, const uintptr_t* arguments, uint32_t extra);

// Advances to the next voice that needs rendering: 1, or 0 when none is
// left. Voices passed over get flags 0 and the params' key-on count in their
// status entry.
int32_t SynthNextVoice(SynthIterator* it);
SynthVoiceParams* SynthParamsOf(const SynthIterator* it);
SynthVoiceState* SynthStateOf(const SynthIterator* it);
SynthVoiceStatus* SynthStatusOf(const SynthIterator* it);
// The bus's channel buffers, or null for a bus beyond the context's; reports
// whether the bus was reached before in this call and marks it reached.
int32_t* const* SynthBusChannels(SynthIterator* it, uint32_t bus, bool* was_touched);
void SynthClearUntouchedBusses(SynthIterator* it);

// n resampled source samples into out: the tail and `needed` new source
// samples go to the work buffer (4n + 148 samples), then the resampler.
void SynthRenderSource(const SynthIterator* it, const SynthVoiceParams* params,
                       SynthVoiceState* state, int16_t* work, int16_t* out, uint32_t n);

// Largest |sample| of the signal into status->peak.
void SynthMeasurePeak(SynthVoiceStatus* status, const int16_t* signal, uint32_t n);

}  // namespace nuv
