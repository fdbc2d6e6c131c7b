// The voice, key and state controls of the library's interface: each writes
// one record of the voice in the SYNTH rack, or sends it an event.
#include <cstring>

#include "sound/nuv/api/nuv.h"
#include "sound/nuv/core/as_gates.h"
#include "sound/nuv/render/core_module.h"
#include "sound/nuv/synth/synth_records.h"

namespace nuv {
namespace {

// The checks that come first in every voice control.
int32_t CheckVoice(const NuvInstance* instance, int32_t voice) {
  // Tested before the voice, since the voice count is read from the instance.
  if (instance == nullptr) return kNuvErrorNoInstance;
  if (voice < 0 || voice >= instance->numVoices) return kNuvErrorVoiceIndex;
  return kNuvOk;
}

// Kind in the high half, voice in the low half: kind 2, voice 5 gives 0x00020005. The voice cannot
// spill into the kind because numVoices is 16 bits wide.
uint32_t RecordId(uint32_t kind, int32_t voice) {
  return (kind << 16) | static_cast<uint32_t>(voice);
}

// Acquires the record, lets the callback edit it in place and releases it, so fields the callback
// does not touch keep their values. T must be the record type that belongs to the kind, as the
// cast is unchecked. If the record cannot be acquired, the callback does not run.
template <typename T, typename Write>
int32_t WriteVoice(NuvInstance* instance, uint32_t kind, int32_t voice, Write write) {
  void* record = nullptr;
  if (AsAcquireRecord(instance->synth, RecordId(kind, voice), &record) < 0) {
    return kNuvErrorModule;
  }
  write(*static_cast<T*>(record));
  // The record was acquired here, so its release cannot find it unlocked.
  static_cast<void>(AsReleaseRecord(record));
  return kNuvOk;
}

// Fills slot 0 and, when given, slot 1 of the voice's source list, never past the count the list
// was built with. Without a second source slot 1 keeps its old content, and the callers then end
// the chain at slot 0.
int32_t WriteSources(NuvInstance* instance, int32_t voice, const SynthSource& first,
                     const SynthSource* second) {
  return WriteVoice<SynthSourceList>(instance, kSynthKindSources, voice,
                                     [&](SynthSourceList& list) {
                                       if (list.count > 0) list.sources[0] = first;
                                       if (second != nullptr && list.count > 1) {
                                         list.sources[1] = *second;
                                       }
                                     });
}

template <typename Change>
int32_t ChangeAdsr(NuvInstance* instance, int32_t voice, Change change) {
  return WriteVoice<SynthAdsr>(instance, kSynthKindAdsr, voice, change);
}

// The voice goes into the low bits of the event id, and any failure of the rack is reduced to
// kNuvErrorModule.
int32_t SendEvent(NuvInstance* instance, int32_t voice, int32_t value) {
  return AsSendEvent(instance->synth, kSynthEventId | static_cast<uint32_t>(voice), value) < 0
             ? kNuvErrorModule
             : kNuvOk;
}

// Runs `body` inside a CORE update; the update is always ended.
template <typename Body>
int32_t InUpdate(NuvInstance* instance, Body body) {
  if (AsCoreBeginUpdate(instance->core) < 0) return kNuvErrorModule;
  // An early return inside the body, including one from NUV_RETURN_IF_FAILED, leaves only the
  // lambda, so the end call below is still reached. The caller gets the body's result.
  const int32_t result = body();
  static_cast<void>(AsCoreEndUpdate(instance->core));
  return result;
}

// Extracts count bits starting at bit low: Bits(0x1234, 4, 4) is 3. The count must stay below 32,
// or the shift that makes the mask is undefined.
uint32_t Bits(uint32_t word, int low, int count) { return (word >> low) & ((1u << count) - 1); }

// Keeps a rate that was shifted down to nothing from becoming 0.
uint32_t AtLeastOne(uint32_t value) { return value < 1 ? 1 : value; }

}  // namespace

int32_t NuvSetVoiceData(NuvInstance* instance, int32_t voice, const void* data, uint32_t size,
                        int32_t loop) {
  NUV_RETURN_IF_FAILED(CheckVoice(instance, voice));
  // The data comes in whole 16-byte blocks, each counted as 28 samples in the source below: 64
  // bytes give 112.
  if (size == 0 || size % 16 != 0) return kNuvErrorDataSize;
  if (loop != 0 && loop != 1) return kNuvErrorLoop;
  const SynthSource source{static_cast<uint8_t>(loop), kSynthFormatZub, kSynthNextEnd, 0,
                           28 * (size / 16), reinterpret_cast<uintptr_t>(data), 0, 0, 1};
  return WriteSources(instance, voice, source, nullptr);
}

// Plays from one or two sources. A negative loop_start gives a single pass; otherwise the whole
// sound plays once and a second source repeats its tail. With 1000 samples and loop_start 400,
// slot 1 holds 600 samples starting 800 bytes into the data.
int32_t NuvSetVoicePcm(NuvInstance* instance, int32_t voice, const void* data, int32_t samples,
                       int32_t loop_start) {
  NUV_RETURN_IF_FAILED(CheckVoice(instance, voice));
  if (samples < 1) return kNuvErrorSampleCount;
  // A loop must keep at least one sample. A loop_start of 0 is valid and repeats the whole sound.
  if (loop_start >= samples) return kNuvErrorLoop;
  const uintptr_t address = reinterpret_cast<uintptr_t>(data);
  SynthSource first{0, kSynthFormatPcm16Le, kSynthNextEnd, 0, static_cast<uint32_t>(samples),
                    address, 0, 0, 1};
  if (loop_start < 0) return WriteSources(instance, voice, first, nullptr);
  // Index of the slot that follows, which is where WriteSources puts the loop.
  first.next = 1;
  const SynthSource loop{0,
                         kSynthFormatPcm16Le,
                         kSynthNextEnd,
                         kSynthRepeatForever,
                         static_cast<uint32_t>(samples - loop_start),
                         address + 2 * static_cast<uintptr_t>(loop_start),
                         0,
                         0,
                         1};
  return WriteSources(instance, voice, first, &loop);
}

int32_t NuvSetVoiceNoise(NuvInstance* instance, int32_t voice, int32_t clock) {
  NUV_RETURN_IF_FAILED(CheckVoice(instance, voice));
  if (clock < 0 || clock > 63) return kNuvErrorNoiseClock;
  bool was_noise = false;
  NUV_RETURN_IF_FAILED(WriteVoice<SynthSourceList>(
      instance, kSynthKindSources, voice, [&](SynthSourceList& list) {
        if (list.count == 0) return;
        // Has to be read before the slot is overwritten on the next line, since it decides whether
        // the event below is sent.
        was_noise = list.sources[0].format == kSynthFormatClockedNoise;
        // Noise has no sample data, so the clock travels in the field that holds the address for
        // the other formats.
        list.sources[0] = SynthSource{0,          kSynthFormatClockedNoise,
                                      kSynthNextEnd, kSynthRepeatForever,
                                      0xFFFFFFFFu, static_cast<uintptr_t>(clock),
                                      0,          0,
                                      0};
      }));
  // A voice already playing noise takes the new clock without a key-on.
  if (!was_noise) return kNuvOk;
  return InUpdate(instance,
                  [&] { return SendEvent(instance, voice, kSynthEventApplySources); });
}

// Takes two left and right pairs in 1/4096 steps, so -4096 to 4096 becomes -1.0 to 1.0. All four
// are checked before the record is touched, so one bad value changes nothing.
int32_t NuvSetVoiceVolume(NuvInstance* instance, int32_t voice, int32_t left0, int32_t right0,
                          int32_t left1, int32_t right1) {
  NUV_RETURN_IF_FAILED(CheckVoice(instance, voice));
  const int32_t values[4] = {left0, right0, left1, right1};
  for (int32_t v : values) {
    if (v < -4096 || v > 4096) return kNuvErrorVolume;
  }
  return WriteVoice<SynthVolumes>(instance, kSynthKindVolumes, voice, [&](SynthVolumes& r) {
    // The record may hold fewer than four values: one set of two channels takes left0 and right0,
    // and the second pair is dropped.
    const uint32_t count = uint32_t{r.sets} * r.channels;
    for (uint32_t i = 0; i < 4 && i < count; ++i) r.values[i] = static_cast<float>(values[i]) / 4096.0f;
  });
}

int32_t NuvSetVoicePitch(NuvInstance* instance, int32_t voice, int32_t pitch) {
  NUV_RETURN_IF_FAILED(CheckVoice(instance, voice));
  // 4096 is a ratio of 1.0, so the range ends at 4.0. A pitch of 0 is refused.
  if (pitch < 1 || pitch > 16384) return kNuvErrorPitch;
  return WriteVoice<SynthPitch>(instance, kSynthKindPitch, voice, [pitch](SynthPitch& r) {
    r.ratio = static_cast<float>(pitch) / 4096.0f;
  });
}

int32_t NuvSetVoiceDrive(NuvInstance* instance, int32_t voice, int32_t enable, int32_t drive,
                         int32_t level) {
  if (instance == nullptr) return kNuvErrorNoInstance;
  // These settings are checked before the voice index, unlike in the other setters, so a call
  // wrong in both reports kNuvErrorDrive. The upper limit 131072 becomes 32.0.
  if ((enable != 0 && enable != 1) || drive < 0 || drive > 131072 || level < 0 ||
      level > 131072) {
    return kNuvErrorDrive;
  }
  NUV_RETURN_IF_FAILED(CheckVoice(instance, voice));
  return WriteVoice<SynthDrive>(instance, kSynthKindDrive, voice, [&](SynthDrive& r) {
    r.enable = static_cast<uint8_t>(enable);
    r.drive = static_cast<float>(drive) / 4096.0f;
    r.level = static_cast<float>(level) / 4096.0f;
  });
}

// Mask bits 0 to 3 select attack, decay, sustain and release; mask 9 writes attack and release
// only. Values that are not selected are neither checked nor stored. The envelope is switched on
// even with an empty mask.
int32_t NuvSetVoiceAdsrRates(NuvInstance* instance, int32_t voice, uint32_t mask, int32_t attack,
                             int32_t decay, int32_t sustain, int32_t release) {
  NUV_RETURN_IF_FAILED(CheckVoice(instance, voice));
  const int32_t rates[4] = {attack, decay, sustain, release};
  for (int i = 0; i < 4; ++i) {
    if ((mask & (1u << i)) != 0 && rates[i] < 0) return kNuvErrorEnvelopeRate;
  }
  return ChangeAdsr(instance, voice, [&](SynthAdsr& r) {
    r.enable = 1;
    uint32_t* fields[4] = {&r.attackRate, &r.decayRate, &r.sustainRate, &r.releaseRate};
    for (int i = 0; i < 4; ++i) {
      if ((mask & (1u << i)) != 0) *fields[i] = static_cast<uint32_t>(rates[i]);
    }
  });
}

int32_t NuvSetVoiceAdsrModes(NuvInstance* instance, int32_t voice, uint32_t mask, int32_t attack,
                             int32_t decay, int32_t sustain, int32_t release) {
  NUV_RETURN_IF_FAILED(CheckVoice(instance, voice));
  const int32_t modes[4] = {attack, decay, sustain, release};
  auto allowed = [](int i, int32_t m) {
    switch (i) {
      // Attack accepts the even modes, sustain all six, and decay and release the odd ones.
      case 0: return m == 0 || m == 2 || m == 4;
      case 2: return m >= 0 && m <= 5;
      default: return m == 1 || m == 3 || m == 5;
    }
  };
  for (int i = 0; i < 4; ++i) {
    if ((mask & (1u << i)) != 0 && !allowed(i, modes[i])) return kNuvErrorEnvelopeMode;
  }
  return ChangeAdsr(instance, voice, [&](SynthAdsr& r) {
    r.enable = 1;
    uint8_t* fields[4] = {&r.attackMode, &r.decayMode, &r.sustainMode, &r.releaseMode};
    for (int i = 0; i < 4; ++i) {
      if ((mask & (1u << i)) != 0) *fields[i] = static_cast<uint8_t>(modes[i]);
    }
  });
}

int32_t NuvSetVoiceSustainLevel(NuvInstance* instance, int32_t voice, int32_t level) {
  NUV_RETURN_IF_FAILED(CheckVoice(instance, voice));
  // 0x40000000 is full scale, the same 2^30 that NuvGetEnvelopeHeight uses for a level of 1.0.
  if (level < 0 || level > 0x40000000) return kNuvErrorEnvelopeRate;
  return ChangeAdsr(instance, voice, [level](SynthAdsr& r) {
    r.enable = 1;
    r.sustainLevel = static_cast<uint32_t>(level);
  });
}

// Unpacks an envelope packed into the low 16 bits of two words; higher bits are ignored. When both
// halves are 0 the envelope is switched off and its other fields stay as they were.
int32_t NuvSetVoiceEnvelope(NuvInstance* instance, int32_t voice, uint32_t word1,
                            uint32_t word2) {
  NUV_RETURN_IF_FAILED(CheckVoice(instance, voice));
  if ((word1 & 0xFFFF) == 0 && (word2 & 0xFFFF) == 0) {
    return ChangeAdsr(instance, voice, [](SynthAdsr& r) { r.enable = 0; });
  }
  return ChangeAdsr(instance, voice, [word1, word2](SynthAdsr& r) {
    static constexpr uint8_t kSustainModes[4] = {1, 0, 2, 3};
    r.enable = 1;
    r.attackMode = Bits(word1, 15, 1) == 0 ? 1 : 2;
    r.decayMode = 3;
    r.sustainMode = kSustainModes[Bits(word2, 14, 2)];
    r.releaseMode = Bits(word2, 5, 1) == 0 ? 0 : 3;
    // A 2-bit step of 0 to 3 gives a factor of 7 to 4, which is then shifted down by 0 to 31. Step
    // 0 with shift 0 gives 0x1C000000; shifts of 29 and more leave nothing and become 1.
    r.attackRate = AtLeastOne(((7 - Bits(word1, 8, 2)) << 26) >> Bits(word1, 10, 5));
    // The shift is at most 15, so the rate stays at 65536 or above and needs no lower bound.
    r.decayRate = 0x80000000u >> Bits(word1, 4, 4);
    // Sixteen levels: 0 gives 0x04000000 and 15 gives 0x40000000, full scale, so the sustain level
    // is never 0 here.
    r.sustainLevel = (Bits(word1, 0, 4) + 1) << 26;
    // Depends on sustainMode being set above. Mode 3 starts from a value four times smaller than
    // the other modes.
    const uint32_t shift = r.sustainMode == 3 ? 24 : 26;
    r.sustainRate = AtLeastOne(((7 - Bits(word2, 6, 2)) << shift) >> Bits(word2, 8, 5));
    r.releaseRate = AtLeastOne(0x80000000u >> Bits(word2, 0, 5));
  });
}

int32_t NuvKeyOn(NuvInstance* instance, int32_t voice) {
  NUV_RETURN_IF_FAILED(CheckVoice(instance, voice));
  return InUpdate(instance, [&] {
    NuvVoiceState& state = instance->voiceStates[voice];
    // A second key-on without a key-off between them is refused, even if the sound has already run
    // out, because keyed follows these calls and not the playback.
    if (state.keyed != 0 || state.paused != 0) return kNuvErrorKeyState;
    NUV_RETURN_IF_FAILED(SendEvent(instance, voice, kSynthEventKeyOn));
    // Changed only after the event was accepted, so a failed send leaves the voice free for
    // another try.
    state.keyed = 1;
    return kNuvOk;
  });
}

int32_t NuvKeyOff(NuvInstance* instance, int32_t voice) {
  NUV_RETURN_IF_FAILED(CheckVoice(instance, voice));
  return InUpdate(instance, [&] {
    NuvVoiceState& state = instance->voiceStates[voice];
    // A paused voice must be resumed before it can be keyed off. This keeps paused voices always
    // keyed.
    if (state.keyed == 0 || state.paused != 0) return kNuvErrorKeyState;
    NUV_RETURN_IF_FAILED(SendEvent(instance, voice, kSynthEventKeyOff));
    state.keyed = 0;
    return kNuvOk;
  });
}

int32_t NuvSetPause(NuvInstance* instance, int32_t voice, int32_t pause) {
  NUV_RETURN_IF_FAILED(CheckVoice(instance, voice));
  return InUpdate(instance, [&] {
    NuvVoiceState& state = instance->voiceStates[voice];
    // Setting the state the voice already has is an error, as is pausing a voice that is not
    // keyed.
    if ((pause != 0 && pause != 1) || state.keyed == 0 || state.paused == pause) {
      return kNuvErrorKeyState;
    }
    NUV_RETURN_IF_FAILED(
        SendEvent(instance, voice, pause == 1 ? kSynthEventPause : kSynthEventResume));
    state.paused = static_cast<uint8_t>(pause);
    return kNuvOk;
  });
}

int32_t NuvGetEndFlag(NuvInstance* instance, int32_t voice) {
  NUV_RETURN_IF_FAILED(CheckVoice(instance, voice));
  uint32_t state[2] = {};
  if (AsQueryState(instance->synth, kSynthStateFlags | static_cast<uint32_t>(voice), state) < 0) {
    return kNuvErrorModule;
  }
  uint16_t flags = 0;
  // Only the first two bytes of the answer hold the flags. Bit 0 set gives 0, clear gives 1.
  std::memcpy(&flags, state, sizeof(flags));
  return 1 - (flags & 1);
}

int32_t NuvGetPauseFlag(NuvInstance* instance, int32_t voice) {
  NUV_RETURN_IF_FAILED(CheckVoice(instance, voice));
  // Answered from the instance's own byte, without asking the rack.
  return instance->voiceStates[voice].paused != 0 ? 1 : 0;
}

int32_t NuvGetEnvelopeHeight(NuvInstance* instance, int32_t voice) {
  NUV_RETURN_IF_FAILED(CheckVoice(instance, voice));
  uint32_t state[2] = {};
  if (AsQueryState(instance->synth, kSynthStateLevels | static_cast<uint32_t>(voice), state) < 0) {
    // A failed query reads as height 0, not as an error code.
    return 0;
  }
  float level = 0.0f;
  std::memcpy(&level, state, sizeof(level));
  // Scales by 2^30, so a level of 0.5 gives 536870912.
  return static_cast<int32_t>(level * 1073741824.0f);
}

}  // namespace nuv
