#include "sound/nuv/api/nuv_global.h"

#include <atomic>

namespace nuv {
namespace {

std::atomic<uint32_t> g_state{kNuvGlobalIdle};
std::atomic<NuvInstance*> g_instance{nullptr};

NuvInstance* Global() { return g_instance.load(std::memory_order_acquire); }

// Moves the state from `from` to `to`; the state found otherwise.
bool MoveState(uint32_t from, uint32_t to, uint32_t* found) {
  *found = from;
  return g_state.compare_exchange_strong(*found, to, std::memory_order_acq_rel);
}

}  // namespace

int32_t NuvGlobalQueryMemorySize(const char* config, uint32_t* size) {
  return NuvQueryMemorySize(config, size);
}

int32_t NuvGlobalInit(const char* config, void* memory, uint32_t size) {
  uint32_t found = 0;
  if (!MoveState(kNuvGlobalIdle, kNuvGlobalInitialising, &found)) {
    return found == kNuvGlobalReady ? kNuvErrorInitialised : kNuvErrorBusy;
  }
  NuvInstance* instance = nullptr;
  const int32_t rc = NuvInit(config, memory, size, &instance);
  if (rc < 0) {
    g_state.store(kNuvGlobalIdle, std::memory_order_release);
    return rc;
  }
  g_instance.store(instance, std::memory_order_release);
  g_state.store(kNuvGlobalReady, std::memory_order_release);
  return kNuvOk;
}

int32_t NuvGlobalInitWithGrain(const char* config, int32_t grain, void* memory, uint32_t size) {
  if (grain < 64 || grain > 2048 || grain % 32 != 0) return kNuvErrorGrain;
  NUV_RETURN_IF_FAILED(NuvGlobalInit(config, memory, size));
  return NuvSetGrain(Global(), grain);
}

int32_t NuvGlobalExit(void** memory, uint32_t* size) {
  uint32_t found = 0;
  if (!MoveState(kNuvGlobalReady, kNuvGlobalExiting, &found)) {
    return found == kNuvGlobalIdle ? kNuvErrorNoInstance : kNuvErrorBusy;
  }
  static_cast<void>(NuvExit(Global(), memory, size));
  g_instance.store(nullptr, std::memory_order_release);
  g_state.store(kNuvGlobalIdle, std::memory_order_release);
  return kNuvOk;
}

uint32_t NuvGlobalStateForTesting() { return g_state.load(); }

int32_t NuvGlobalSetGrain(int32_t frames) { return NuvSetGrain(Global(), frames); }
int32_t NuvGlobalGetGrain() { return NuvGetGrain(Global()); }
int32_t NuvGlobalSetOutputMode(int32_t mode) { return NuvSetOutputMode(Global(), mode); }
int32_t NuvGlobalGetOutputMode() { return NuvGetOutputMode(Global()); }
int32_t NuvGlobalRender(void* buffer) { return NuvRender(Global(), buffer, 0, 0); }
int32_t NuvGlobalRenderMix(void* buffer, int32_t left_level, int32_t right_level) {
  return NuvRender(Global(), buffer, left_level, right_level);
}
int32_t NuvGlobalSetVoiceData(int32_t voice, const void* data, uint32_t size, int32_t loop) {
  return NuvSetVoiceData(Global(), voice, data, size, loop);
}
int32_t NuvGlobalSetVoicePcm(int32_t voice, const void* data, int32_t samples,
                             int32_t loop_start) {
  return NuvSetVoicePcm(Global(), voice, data, samples, loop_start);
}
int32_t NuvGlobalSetVoiceNoise(int32_t voice, int32_t clock) {
  return NuvSetVoiceNoise(Global(), voice, clock);
}
int32_t NuvGlobalSetVoiceVolume(int32_t voice, int32_t left0, int32_t right0, int32_t left1,
                                int32_t right1) {
  return NuvSetVoiceVolume(Global(), voice, left0, right0, left1, right1);
}
int32_t NuvGlobalSetVoicePitch(int32_t voice, int32_t pitch) {
  return NuvSetVoicePitch(Global(), voice, pitch);
}
int32_t NuvGlobalSetVoiceDrive(int32_t voice, int32_t enable, int32_t drive, int32_t level) {
  return NuvSetVoiceDrive(Global(), voice, enable, drive, level);
}
int32_t NuvGlobalSetVoiceAdsrRates(int32_t voice, uint32_t mask, int32_t attack, int32_t decay,
                                   int32_t sustain, int32_t release) {
  return NuvSetVoiceAdsrRates(Global(), voice, mask, attack, decay, sustain, release);
}
int32_t NuvGlobalSetVoiceAdsrModes(int32_t voice, uint32_t mask, int32_t attack, int32_t decay,
                                   int32_t sustain, int32_t release) {
  return NuvSetVoiceAdsrModes(Global(), voice, mask, attack, decay, sustain, release);
}
int32_t NuvGlobalSetVoiceSustainLevel(int32_t voice, int32_t level) {
  return NuvSetVoiceSustainLevel(Global(), voice, level);
}
int32_t NuvGlobalSetVoiceEnvelope(int32_t voice, uint32_t word1, uint32_t word2) {
  return NuvSetVoiceEnvelope(Global(), voice, word1, word2);
}
int32_t NuvGlobalKeyOn(int32_t voice) { return NuvKeyOn(Global(), voice); }
int32_t NuvGlobalKeyOff(int32_t voice) { return NuvKeyOff(Global(), voice); }
int32_t NuvGlobalSetPause(int32_t voice, int32_t pause) {
  return NuvSetPause(Global(), voice, pause);
}
int32_t NuvGlobalGetEndFlag(int32_t voice) { return NuvGetEndFlag(Global(), voice); }
int32_t NuvGlobalGetPauseFlag(int32_t voice) { return NuvGetPauseFlag(Global(), voice); }
int32_t NuvGlobalGetEnvelopeHeight(int32_t voice) {
  return NuvGetEnvelopeHeight(Global(), voice);
}
int32_t NuvGlobalSetEffect(int32_t dry, uint32_t wet_mask) {
  return NuvSetEffect(Global(), dry, wet_mask);
}
int32_t NuvGlobalSetEffectType(int32_t type) { return NuvSetEffectType(Global(), type); }
int32_t NuvGlobalSetEffectVolume(int32_t left, int32_t right) {
  return NuvSetEffectVolume(Global(), left, right);
}
int32_t NuvGlobalSetEffectParam(int32_t delay, int32_t feedback) {
  return NuvSetEffectParam(Global(), delay, feedback);
}
int32_t NuvGlobalGetPeakLevelsBus0(int32_t* left, int32_t* right) {
  return NuvGetPeakLevelsBus0(Global(), left, right);
}
int32_t NuvGlobalGetPeakLevelsBus1(int32_t* left, int32_t* right) {
  return NuvGetPeakLevelsBus1(Global(), left, right);
}
int32_t NuvGlobalGetPeakLevelsBus0Second(int32_t* left, int32_t* right) {
  return NuvGetPeakLevelsBus0Second(Global(), left, right);
}

}  // namespace nuv
