// The record at the start of an instance's memory: a fixed graph of a CORE,
// a BUSS with one bus per reverb plus one, and the racks SYNTH, one PVERB per
// reverb, MIXER and MASTER, built in that order from one configuration text
// into memory that the caller measured and provides.
//
// Bus 0 carries the dry mix and the final mix; bus k (1 .. numReverbs) the
// send to reverb k and its return. The record is followed by two bytes per
// voice (keyed, paused), then the modules.
#pragma once

#include <cstdint>

#include "sound/nuv/core/as_handle.h"

namespace nuv {

inline constexpr uint32_t kNuvMaxReverbs = 4;

struct NuvVoiceState {
  uint8_t keyed;   // 1 after a key-on, 0 after a key-off
  uint8_t paused;
};

struct NuvInstance {
  char tag[4];    // "NUVH"
  uint32_t busy;  // 1 while a render, grain change or output-mode change runs
  void* memory;   // as the caller gave it
  uint32_t totalSize;
  AsHandle* core;
  AsHandle* buss;
  AsHandle* synth;
  AsHandle* reverbs[kNuvMaxReverbs];  // null beyond numReverbs
  AsHandle* mixer;
  AsHandle* master;
  NuvVoiceState* voiceStates;
  uint16_t numVoices;
  uint16_t grain;  // frames per render
  uint32_t numReverbs;
  uint32_t outputMode;  // 0 mixed stereo, 1 bus 0 and bus 1 as two stereo buffers
  char endTag[4];       // "NUVE"
};

// The bytes the record takes before the voice states: the record and the
// alignment of the caller's memory up to 16.
inline constexpr uint32_t kNuvRecordBytes = sizeof(NuvInstance) + 15;

}  // namespace nuv
