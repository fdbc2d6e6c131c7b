// The library's global interface: the handle functions over one
// process-wide instance, guarded by a state word (0 idle, 1 initialising,
// 2 ready, 3 exiting) that changes only by compare-and-swap. The instance
// pointer is written before the state becomes ready. Every function but
// init and exit forwards to its handle function with the global instance
// (null before init, so kNuvErrorNoInstance) and does not look at the state.
#pragma once

#include <cstdint>

#include "sound/nuv/api/nuv.h"

namespace nuv {

enum NuvGlobalState : uint32_t {
  kNuvGlobalIdle = 0,
  kNuvGlobalInitialising = 1,
  kNuvGlobalReady = 2,
  kNuvGlobalExiting = 3,
};

[[nodiscard]] int32_t NuvGlobalQueryMemorySize(const char* config, uint32_t* size);
[[nodiscard]] int32_t NuvGlobalInit(const char* config, void* memory, uint32_t size);
[[nodiscard]] int32_t NuvGlobalInitWithGrain(const char* config, int32_t grain, void* memory,
                                             uint32_t size);
[[nodiscard]] int32_t NuvGlobalExit(void** memory, uint32_t* size);
uint32_t NuvGlobalStateForTesting();

[[nodiscard]] int32_t NuvGlobalSetGrain(int32_t frames);
[[nodiscard]] int32_t NuvGlobalGetGrain();
[[nodiscard]] int32_t NuvGlobalSetOutputMode(int32_t mode);
[[nodiscard]] int32_t NuvGlobalGetOutputMode();
[[nodiscard]] int32_t NuvGlobalRender(void* buffer);
[[nodiscard]] int32_t NuvGlobalRenderMix(void* buffer, int32_t left_level, int32_t right_level);
[[nodiscard]] int32_t NuvGlobalSetVoiceData(int32_t voice, const void* data, uint32_t size,
                                            int32_t loop);
[[nodiscard]] int32_t NuvGlobalSetVoicePcm(int32_t voice, const void* data, int32_t samples,
                                           int32_t loop_start);
[[nodiscard]] int32_t NuvGlobalSetVoiceNoise(int32_t voice, int32_t clock);
[[nodiscard]] int32_t NuvGlobalSetVoiceVolume(int32_t voice, int32_t left0, int32_t right0,
                                              int32_t left1, int32_t right1);
[[nodiscard]] int32_t NuvGlobalSetVoicePitch(int32_t voice, int32_t pitch);
[[nodiscard]] int32_t NuvGlobalSetVoiceDrive(int32_t voice, int32_t enable, int32_t drive,
                                             int32_t level);
[[nodiscard]] int32_t NuvGlobalSetVoiceAdsrRates(int32_t voice, uint32_t mask, int32_t attack,
                                                 int32_t decay, int32_t sustain, int32_t release);
[[nodiscard]] int32_t NuvGlobalSetVoiceAdsrModes(int32_t voice, uint32_t mask, int32_t attack,
                                                 int32_t decay, int32_t sustain, int32_t release);
[[nodiscard]] int32_t NuvGlobalSetVoiceSustainLevel(int32_t voice, int32_t level);
[[nodiscard]] int32_t NuvGlobalSetVoiceEnvelope(int32_t voice, uint32_t word1, uint32_t word2);
[[nodiscard]] int32_t NuvGlobalKeyOn(int32_t voice);
[[nodiscard]] int32_t NuvGlobalKeyOff(int32_t voice);
[[nodiscard]] int32_t NuvGlobalSetPause(int32_t voice, int32_t pause);
[[nodiscard]] int32_t NuvGlobalGetEndFlag(int32_t voice);
[[nodiscard]] int32_t NuvGlobalGetPauseFlag(int32_t voice);
[[nodiscard]] int32_t NuvGlobalGetEnvelopeHeight(int32_t voice);
[[nodiscard]] int32_t NuvGlobalSetEffect(int32_t dry, uint32_t wet_mask);
[[nodiscard]] int32_t NuvGlobalSetEffectType(int32_t type);
[[nodiscard]] int32_t NuvGlobalSetEffectVolume(int32_t left, int32_t right);
[[nodiscard]] int32_t NuvGlobalSetEffectParam(int32_t delay, int32_t feedback);
[[nodiscard]] int32_t NuvGlobalGetPeakLevelsBus0(int32_t* left, int32_t* right);
[[nodiscard]] int32_t NuvGlobalGetPeakLevelsBus1(int32_t* left, int32_t* right);
[[nodiscard]] int32_t NuvGlobalGetPeakLevelsBus0Second(int32_t* left, int32_t* right);

}  // namespace nuv
