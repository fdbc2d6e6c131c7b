// The "wav:FILE" sink: a 16-bit stereo 48 kHz WAV file. The RIFF and data
// sizes are rewritten after every block, so the file is a valid WAV file
// at any moment, also when the program ends without closing the port.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/audio/audio_sink.h"

namespace platform {

class WavAudioSink final : public AudioSink {
 public:
  // Null (with a debug line) when the file cannot be made.
  static std::unique_ptr<AudioSink> Create(const std::string& path);
  ~WavAudioSink() override;
  WavAudioSink(const WavAudioSink&) = delete;
  WavAudioSink& operator=(const WavAudioSink&) = delete;

  std::string Describe() const override { return "wav:" + path_; }
  void Write(const int16_t* samples, uint32_t frames) override;

 private:
  WavAudioSink(std::string path, std::FILE* file);
  bool WriteSizes();

  std::string path_;
  std::FILE* file_;
  uint64_t data_bytes_ = 0;
  bool failed_ = false;
};

}  // namespace platform
