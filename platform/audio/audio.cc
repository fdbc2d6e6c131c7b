// The audio port: one open port at a time, its volume, its pacing on the
// platform clock and its sink.
//
// Pacing: the port keeps a timeline of when the audio it took will have
// played (the frames taken since the timeline started, at 48000 Hz). A block
// is taken at once while less than two blocks' worth is ahead of the clock;
// otherwise the call sleeps until only one block is left ahead. So the
// caller renders about one block ahead and passes 48000 frames a second. A
// timeline that the clock overtook (the caller stalled) starts afresh.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/audio_sink.h"
#include "platform/audio/audio_testing.h"
#include "platform/audio/tov_audio.h"
#include "platform/clock/clock.h"
#include "platform/unit/unit_calls.h"

namespace platform {
namespace {

constexpr int32_t kPortId = 0x10;
constexpr uint32_t kQueuedBlocks = 2;
// The port's pacing comes whatever the caller does: a periodic tick.
constexpr WaitLabel kAudioBlockWait{"an audio block", nullptr, WaitKind::kTick};

struct Port {
  bool open = false;
  uint32_t grain = 0;
  int32_t volume[2] = {kTovAudioUnityVolume, kTovAudioUnityVolume};
  std::unique_ptr<AudioSink> sink;
  uint64_t timeline_start_us = 0;
  uint64_t frames_ahead = 0;  // frames taken since the timeline started
};

struct AudioState {
  std::mutex mutex;
  Port port;
  std::string sink_for_testing;
  bool keep = false;
  std::vector<int16_t> kept;
  uint64_t blocks = 0;
};

AudioState& State() {
  static AudioState* state = new AudioState();  // calls may come late at exit
  return *state;
}

std::string SinkDescription(const AudioState& state) {
  if (!state.sink_for_testing.empty()) return state.sink_for_testing;
  const char* env = std::getenv("QRT_AUDIO");
  return env != nullptr ? env : "none";
}

int32_t Open(uint32_t grain) {
  AudioState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  if (state.port.open) return kTovAudioErrorPortFull;
  Port& port = state.port;
  port = Port{};
  port.open = true;
  port.grain = grain;
  port.sink = CreateAudioSink(SinkDescription(state), grain);
  port.timeline_start_us = Clock::NowUs();
  return kPortId;
}

bool GrainValid(int32_t grain) { return grain >= 64 && grain <= 65472 && grain % 64 == 0; }

// The time at which the frames taken so far will have played.
uint64_t PlayedUntilUs(const Port& port) {
  return port.timeline_start_us + port.frames_ahead * 1000000 / kTovAudioSampleRate;
}

int16_t Scale(int16_t sample, int32_t volume) {
  if (volume == kTovAudioUnityVolume) return sample;
  const int64_t v = (int64_t{sample} * volume) >> 15;
  return static_cast<int16_t>(v < -32768 ? -32768 : (v > 32767 ? 32767 : v));
}

}  // namespace

void SetAudioSinkForTesting(const std::string& sink) {
  AudioState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.sink_for_testing = sink;
}

std::string AudioSinkForTesting() {
  AudioState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  return state.port.open && state.port.sink ? state.port.sink->Describe() : "";
}

void KeepAudioBlocksForTesting(bool keep) {
  AudioState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.keep = keep;
  state.kept.clear();
}

std::vector<int16_t> KeptAudioForTesting() {
  AudioState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  return state.kept;
}

uint64_t AudioBlockCountForTesting() {
  AudioState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  return state.blocks;
}

}  // namespace platform

using platform::UnitCall;

int32_t tovAudioOpenPort(int32_t type, int32_t grain, int32_t frequency, int32_t parameter) {
  if (const std::optional<int32_t> fault = platform::UnitCallFault(UnitCall::tovAudioOpenPort)) {
    return *fault;
  }
  if (type != 0 || !platform::GrainValid(grain) || frequency != kTovAudioSampleRate ||
      parameter != 1) {
    return kTovAudioErrorInvalidArg;
  }
  return platform::Open(static_cast<uint32_t>(grain));
}

int32_t tovAudioOpenPortExt(int32_t grain, int32_t parameter) {
  if (const std::optional<int32_t> fault =
          platform::UnitCallFault(UnitCall::tovAudioOpenPortExt)) {
    return *fault;
  }
  if (!platform::GrainValid(grain) || parameter != 1) return kTovAudioErrorInvalidArg;
  return platform::Open(static_cast<uint32_t>(grain));
}

int32_t tovAudioSetVolume(int32_t port, int32_t channel_mask, const int32_t* volumes) {
  platform::AudioState& state = platform::State();
  std::lock_guard<std::mutex> lock(state.mutex);
  if (port != platform::kPortId || !state.port.open) return kTovAudioErrorNotOpened;
  if (volumes == nullptr || (channel_mask & ~3) != 0) return kTovAudioErrorInvalidArg;
  for (int c = 0; c < 2; ++c) {
    if ((channel_mask & (1 << c)) == 0) continue;
    if (volumes[c] < 0 || volumes[c] > kTovAudioUnityVolume) return kTovAudioErrorInvalidArg;
  }
  for (int c = 0; c < 2; ++c) {
    if ((channel_mask & (1 << c)) != 0) state.port.volume[c] = volumes[c];
  }
  return 0;
}

int32_t tovAudioOutput(int32_t port, const void* block) {
  platform::AudioState& state = platform::State();
  std::unique_lock<std::mutex> lock(state.mutex);
  platform::Port& p = state.port;
  if (port != platform::kPortId || !p.open) return kTovAudioErrorNotOpened;
  const uint64_t now = platform::Clock::NowUs();
  if (block == nullptr) {
    const uint64_t until = platform::PlayedUntilUs(p);
    lock.unlock();
    if (until > now) platform::Clock::Delay(until - now, platform::kAudioBlockWait);
    return 0;
  }
  std::vector<int16_t> samples(size_t{p.grain} * 2);
  std::memcpy(samples.data(), block, samples.size() * sizeof(int16_t));
  for (size_t i = 0; i < samples.size(); ++i) {
    samples[i] = platform::Scale(samples[i], p.volume[i & 1]);
  }
  if (platform::PlayedUntilUs(p) < now) {
    p.timeline_start_us = now;
    p.frames_ahead = 0;
  }
  const uint64_t block_us = uint64_t{p.grain} * 1000000 / kTovAudioSampleRate;
  const uint64_t ahead = platform::PlayedUntilUs(p) - now;
  const uint64_t wait = ahead + block_us > platform::kQueuedBlocks * block_us
                            ? ahead + block_us - platform::kQueuedBlocks * block_us
                            : 0;
  p.frames_ahead += p.grain;
  p.sink->Write(samples.data(), p.grain);
  if (state.keep) state.kept.insert(state.kept.end(), samples.begin(), samples.end());
  ++state.blocks;
  lock.unlock();
  if (wait > 0) platform::Clock::Delay(wait, platform::kAudioBlockWait);
  return 0;
}

int32_t tovAudioReleasePort(int32_t port) {
  platform::AudioState& state = platform::State();
  std::lock_guard<std::mutex> lock(state.mutex);
  if (port != platform::kPortId || !state.port.open) return kTovAudioErrorNotOpened;
  state.port = platform::Port{};
  return 0;
}
