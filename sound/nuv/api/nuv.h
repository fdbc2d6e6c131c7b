// The synthesis library as its users see it: one configuration text
// ("numVoices" 1..256, default 32; "numGrains" 64..2048 in steps of 32,
// default 256; "numReverbs" 0..4, default 1; "isOrlanda", whose variant
// classes this build does not have) builds a fixed engine into memory the
// caller measured with NuvQueryMemorySize. NuvRender renders `grain` frames
// a call; voice and effect controls steer it from any thread.
//
// Every function answers 0 (or the value it reads) on success and a
// 0x8042xxxx code (nuv_api_result.h) on failure. No call allocates.
//
// Render, grain change and output-mode change take the instance's `busy`
// word; a second caller gets kNuvErrorBusy instead of waiting. Voice and
// effect controls take only the racks' record locks (and, for key events,
// the CORE's update lock), so they may run while another thread renders.
#pragma once

#include <cstdint>

#include "sound/nuv/api/nuv_api_result.h"
#include "sound/nuv/api/nuv_instance.h"
#include "sound/nuv/core/nuv_result.h"

namespace nuv {

// ---- Instance life and rendering ----
[[nodiscard]] int32_t NuvQueryMemorySize(const char* config, uint32_t* size);
// Null memory or a size other than the measured one: kNuvErrorMemory.
[[nodiscard]] int32_t NuvInit(const char* config, void* memory, uint32_t size,
                              NuvInstance** instance);
[[nodiscard]] int32_t NuvExit(NuvInstance* instance, void** memory, uint32_t* size);
[[nodiscard]] int32_t NuvSetGrain(NuvInstance* instance, int32_t frames);
[[nodiscard]] int32_t NuvGetGrain(NuvInstance* instance);
// Renders `grain` frames. In output mode 0 the buffer receives grain frames
// of interleaved 16-bit left and right (grain × 4 bytes); in output mode 1
// each frame holds bus 0's pair then bus 1's (grain × 8 bytes). With both
// levels 0 the buffer is overwritten; otherwise its old content is kept at
// the given level (4096 = unchanged) under the new sound.
[[nodiscard]] int32_t NuvRender(NuvInstance* instance, void* buffer, int32_t left_level,
                                int32_t right_level);
[[nodiscard]] int32_t NuvSetOutputMode(NuvInstance* instance, int32_t mode);
[[nodiscard]] int32_t NuvGetOutputMode(NuvInstance* instance);
// The largest |sample| of the bus's channels 0 and 1 in the last render.
[[nodiscard]] int32_t NuvGetPeakLevels(NuvInstance* instance, int32_t bus, int32_t* left,
                                       int32_t* right);
[[nodiscard]] int32_t NuvGetPeakLevelsBus0(NuvInstance* instance, int32_t* left, int32_t* right);
[[nodiscard]] int32_t NuvGetPeakLevelsBus1(NuvInstance* instance, int32_t* left, int32_t* right);
[[nodiscard]] int32_t NuvGetPeakLevelsBus0Second(NuvInstance* instance, int32_t* left,
                                                 int32_t* right);

// ---- Voice controls (voice 0 .. numVoices - 1) ----
// ZUB ADPCM blocks without a file header; size a non-zero multiple of 16.
[[nodiscard]] int32_t NuvSetVoiceData(NuvInstance* instance, int32_t voice, const void* data,
                                      uint32_t size, int32_t loop);
// 16-bit PCM; a loop start below 0 plays once.
[[nodiscard]] int32_t NuvSetVoicePcm(NuvInstance* instance, int32_t voice, const void* data,
                                     int32_t samples, int32_t loop_start);
[[nodiscard]] int32_t NuvSetVoiceNoise(NuvInstance* instance, int32_t voice, int32_t clock);
[[nodiscard]] int32_t NuvSetVoiceVolume(NuvInstance* instance, int32_t voice, int32_t left0,
                                        int32_t right0, int32_t left1, int32_t right1);
// 4096 = the data's own rate.
[[nodiscard]] int32_t NuvSetVoicePitch(NuvInstance* instance, int32_t voice, int32_t pitch);
[[nodiscard]] int32_t NuvSetVoiceDrive(NuvInstance* instance, int32_t voice, int32_t enable,
                                       int32_t drive, int32_t level);
// Mask bits 0 to 3 select attack, decay, sustain and release.
[[nodiscard]] int32_t NuvSetVoiceAdsrRates(NuvInstance* instance, int32_t voice, uint32_t mask,
                                           int32_t attack, int32_t decay, int32_t sustain,
                                           int32_t release);
[[nodiscard]] int32_t NuvSetVoiceAdsrModes(NuvInstance* instance, int32_t voice, uint32_t mask,
                                           int32_t attack, int32_t decay, int32_t sustain,
                                           int32_t release);
[[nodiscard]] int32_t NuvSetVoiceSustainLevel(NuvInstance* instance, int32_t voice,
                                              int32_t level);
// Two packed 16-bit envelope words; both 0 switch the envelope off.
[[nodiscard]] int32_t NuvSetVoiceEnvelope(NuvInstance* instance, int32_t voice, uint32_t word1,
                                          uint32_t word2);

// ---- Key and state controls ----
[[nodiscard]] int32_t NuvKeyOn(NuvInstance* instance, int32_t voice);
[[nodiscard]] int32_t NuvKeyOff(NuvInstance* instance, int32_t voice);
[[nodiscard]] int32_t NuvSetPause(NuvInstance* instance, int32_t voice, int32_t pause);
// 1 when the voice has ended, 0 while it plays.
[[nodiscard]] int32_t NuvGetEndFlag(NuvInstance* instance, int32_t voice);
[[nodiscard]] int32_t NuvGetPauseFlag(NuvInstance* instance, int32_t voice);
// The envelope level in Q30 (0 when the query fails).
[[nodiscard]] int32_t NuvGetEnvelopeHeight(NuvInstance* instance, int32_t voice);

// ---- Effect controls (the MIXER and the first reverb; refused in mode 1) ----
[[nodiscard]] int32_t NuvSetEffect(NuvInstance* instance, int32_t dry, uint32_t wet_mask);
[[nodiscard]] int32_t NuvSetEffectType(NuvInstance* instance, int32_t type);
[[nodiscard]] int32_t NuvSetEffectVolume(NuvInstance* instance, int32_t left, int32_t right);
[[nodiscard]] int32_t NuvSetEffectParam(NuvInstance* instance, int32_t delay, int32_t feedback);

}  // namespace nuv
