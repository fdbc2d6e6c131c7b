// The pad stand-in: answers the feed's pad state at the moment of the read.
#include <cstring>
#include <mutex>

#include "platform/clock/clock.h"
#include "platform/input/input_feed.h"
#include "platform/input/input_internal.h"
#include "platform/input/tov_ctrl.h"

namespace platform {
namespace {

std::mutex g_ctrl_guard;
int32_t g_sampling_mode = kTovCtrlModeDigital;  // guarded by g_ctrl_guard

int32_t SetSamplingMode(const char* call, int32_t mode) {
  int32_t code = 0;
  if (InputFaultHits(call, &code)) return code;
  if (mode != kTovCtrlModeDigital && mode != kTovCtrlModeAnalog) {
    InputLog("%s: mode %d is neither 0 nor 1", call, mode);
    return kTovCtrlErrorInvalidArg;
  }
  std::lock_guard<std::mutex> lock(g_ctrl_guard);
  g_sampling_mode = mode;
  return kTovCtrlOk;
}

int32_t ReadSamples(const char* call, int32_t port, TovCtrlSample* samples, int32_t count) {
  PumpInput();
  int32_t code = 0;
  if (InputFaultHits(call, &code)) return code;
  if (samples == nullptr || count < 1) {
    InputLog("%s: no room for a sample", call);
    return kTovCtrlErrorInvalidArg;
  }
  if (port != 0) {
    InputLog("%s: port %d has no pad", call, port);
    return kTovCtrlErrorNoDevice;
  }
  const uint64_t now = Clock::NowUs();
  const PadInput pad = InputFeed::Get().PadAt(now);
  int32_t mode;
  {
    std::lock_guard<std::mutex> lock(g_ctrl_guard);
    mode = g_sampling_mode;
  }
  std::memset(&samples[0], 0, sizeof(TovCtrlSample));
  samples[0].time_stamp = now;
  samples[0].buttons = pad.buttons;
  const bool analog = mode == kTovCtrlModeAnalog;
  samples[0].lx = analog ? pad.lx : 128;
  samples[0].ly = analog ? pad.ly : 128;
  samples[0].rx = analog ? pad.rx : 128;
  samples[0].ry = analog ? pad.ry : 128;
  return 1;
}

}  // namespace

void ResetCtrlState() {
  std::lock_guard<std::mutex> lock(g_ctrl_guard);
  g_sampling_mode = kTovCtrlModeDigital;
}

int32_t CtrlSamplingModeForTesting() {
  std::lock_guard<std::mutex> lock(g_ctrl_guard);
  return g_sampling_mode;
}

}  // namespace platform

int32_t tovCtrlSetSamplingModeA(int32_t mode) { return platform::SetSamplingMode(__func__, mode); }
int32_t tovCtrlSetSamplingModeB(int32_t mode) { return platform::SetSamplingMode(__func__, mode); }

int32_t tovCtrlReadSamplesExtA(int32_t port, TovCtrlSample* samples, int32_t count) {
  return platform::ReadSamples(__func__, port, samples, count);
}
int32_t tovCtrlReadSamplesExtB(int32_t port, TovCtrlSample* samples, int32_t count) {
  return platform::ReadSamples(__func__, port, samples, count);
}
