// The "sdl" sink: an SDL2 audio device of 48000 Hz, AUDIO_S16SYS, two
// channels and `grain` samples, fed with SDL_QueueAudio. The port's own
// pacing keeps about two blocks queued; should the device fall behind (the
// virtual clock runs faster than any device plays), the queue is cut back
// rather than grown.
//
// The sink starts and stops SDL's audio subsystem only, so it works beside
// an SDL window that other code opened (or will open) for video.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/audio_sink.h"

namespace platform {

class SdlAudioSink final : public AudioSink {
 public:
  // Null (with a debug line) when SDL audio cannot start.
  static std::unique_ptr<AudioSink> Create(uint32_t grain);
  ~SdlAudioSink() override;
  SdlAudioSink(const SdlAudioSink&) = delete;
  SdlAudioSink& operator=(const SdlAudioSink&) = delete;

  std::string Describe() const override { return "sdl"; }
  void Write(const int16_t* samples, uint32_t frames) override;

 private:
  SdlAudioSink(uint32_t device, uint32_t grain);

  uint32_t device_;
  uint32_t grain_;
  bool reported_ = false;
};

}  // namespace platform
