// SYNTH: the voice engine of the library, a rack of a fixed number of voices.
//
// Each voice plays a chain of sources (sample data or a generator), resamples
// it by a pitch ratio, shapes it with an optional ADSR envelope, filters and
// a drive stage, and sends the mono result to BUSS busses through volume sets
// and send gains (synth_voice_job.h).
//
// Two worlds meet here. Control threads acquire a voice's record (its kind's
// lock bit), write floats in natural units and release it (its change bits
// and the voice's bit in `changedVoices`); events change the key flags under
// lock bit 0. Once per render request, on the render thread, Update takes
// each changed voice's whole lock word and converts what changed into the
// voice's SynthVoiceParams, which the job reads without locking. The job
// writes one of two status buffers; Finish swaps them under `statusLock`, so
// that QueryState always reads the complete picture of the last render.
//
// Configuration: numProcessors (8), numChannels (2), numVoices (128),
// numVoiceSources (8), numVoiceEnvelopes (8), numVoiceFilters (8),
// numVoiceVolumes (1), numVoiceSends (8). The per-voice counts are bytes,
// at most 255; numVoices at most 65536 (ids name a voice in 16 bits), and a
// voice's parameter and state blocks must stay within the 16-bit offsets
// that reach their arrays.
#pragma once

#include <cstdint>

#include "sound/nuv/core/as_handle.h"
#include "sound/nuv/render/render_context.h"
#include "sound/nuv/synth/synth_records.h"

namespace nuv {

struct SynthRack {
  AsHandle header;
  uint32_t numProcessors;
  uint32_t numChannels;
  uint32_t numVoices;
  uint32_t voiceWords;       // (numVoices + 31) / 32
  uint32_t* changedVoices;   // voices with an uncommitted change
  SynthVoiceRecord* voiceRecords;
  uint32_t* convertedVoices;  // voices whose params the last Update rewrote
  uint8_t numVoiceSources;
  uint8_t numVoiceVolumes;
  uint8_t numVoiceFilters;
  uint8_t numVoiceSends;
  uint8_t numVoiceEnvelopes;
  uint8_t* paramsBase;
  uint32_t paramsStride;
  uint8_t* stateBase;
  uint32_t stateStride;
  SynthVoiceStatus* statusBuffers[2];
  uint32_t front;  // the buffer QueryState reads
  SynthJobArgs* jobArgs;
  uint32_t statusLock;
  AsJob job;
};

extern const ModuleClass kSynthModuleClass;

// The parameter and state blocks of voice v.
SynthVoiceParams* SynthParamsBlock(SynthRack* rack, uint32_t voice);
SynthVoiceState* SynthStateBlock(SynthRack* rack, uint32_t voice);

}  // namespace nuv
