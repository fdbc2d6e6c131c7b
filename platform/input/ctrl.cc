// The pad stand-in: answers the feed's pad state at the moment of the read.
#include <cstring>
#include <mutex>
#include <optional>

#include "platform/clock/clock.h"
#include "platform/input/input_feed.h"
#include "platform/input/input_internal.h"
#include "platform/input/input_testing.h"
#include "platform/input/tov_ctrl.h"
#include "platform/unit/unit_calls.h"

namespace platform {
namespace {

std::mutex g_ctrl_guard;
int32_t g_sampling_mode = kTovCtrlModeDigital;  // guarded by g_ctrl_guard

// Both setters end here and write the same mode, so a mode set through one is seen by both reads;
// `call` selects only the arranged fault and the name in the log.
int32_t SetSamplingMode(UnitCall call, int32_t mode) {
  if (const std::optional<int32_t> fault = UnitCallFault(call)) return *fault;
  if (mode != kTovCtrlModeDigital && mode != kTovCtrlModeAnalog) {
    InputLog("%s: mode %d is neither 0 nor 1", UnitCallName(call), mode);
    return kTovCtrlErrorInvalidArg;
  }
  std::lock_guard<std::mutex> lock(g_ctrl_guard);
  g_sampling_mode = mode;
  return kTovCtrlOk;
}

int32_t ReadSamples(UnitCall call, int32_t port, TovCtrlSample* samples, int32_t count) {
  // The live source's poll may add a pad sample here, so this must come before the feed is read.
  PumpInput();
  if (const std::optional<int32_t> fault = UnitCallFault(call)) return *fault;
  if (samples == nullptr || count < 1) {
    InputLog("%s: no room for a sample", UnitCallName(call));
    return kTovCtrlErrorInvalidArg;
  }
  if (port != 0) {
    InputLog("%s: port %d has no pad", UnitCallName(call), port);
    return kTovCtrlErrorNoDevice;
  }
  // One clock reading serves both the lookup and the time stamp, so the stamp is the very moment
  // whose state is reported.
  const uint64_t now = Clock::NowUs();
  const PadInput pad = InputFeed::Get().PadAt(now);
  int32_t mode;
  {
    std::lock_guard<std::mutex> lock(g_ctrl_guard);
    mode = g_sampling_mode;
  }
  // Zeroes the whole struct first, so whatever the assignments below do not set reads as 0.
  std::memset(&samples[0], 0, sizeof(TovCtrlSample));
  samples[0].time_stamp = now;
  samples[0].buttons = pad.buttons;
  const bool analog = mode == kTovCtrlModeAnalog;
  // In digital mode the sticks read 128, the value PadInput also starts with, whatever the feed
  // says: a fed lx of 200 is reported as 128. Buttons are reported in both modes.
  samples[0].lx = analog ? pad.lx : 128;
  samples[0].ly = analog ? pad.ly : 128;
  samples[0].rx = analog ? pad.rx : 128;
  samples[0].ry = analog ? pad.ry : 128;
  // One sample per call however large count is: a count of 8 fills samples[0] and leaves the other
  // seven untouched.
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

using platform::UnitCall;

int32_t tovCtrlSetSamplingModeA(int32_t mode) {
  return platform::SetSamplingMode(UnitCall::tovCtrlSetSamplingModeA, mode);
}
int32_t tovCtrlSetSamplingModeB(int32_t mode) {
  return platform::SetSamplingMode(UnitCall::tovCtrlSetSamplingModeB, mode);
}

int32_t tovCtrlReadSamplesExtA(int32_t port, TovCtrlSample* samples, int32_t count) {
  return platform::ReadSamples(UnitCall::tovCtrlReadSamplesExtA, port, samples, count);
}
int32_t tovCtrlReadSamplesExtB(int32_t port, TovCtrlSample* samples, int32_t count) {
  return platform::ReadSamples(UnitCall::tovCtrlReadSamplesExtB, port, samples, count);
}
