// Where the audio port's blocks go: the sinks that QRT_AUDIO names.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

class AudioSink {
 public:
  virtual ~AudioSink() = default;
  // The sink's description as QRT_AUDIO would name it ("none", "wav:FILE").
  virtual std::string Describe() const = 0;
  // Takes `frames` interleaved stereo frames. Pacing is the port's; a sink
  // that cannot keep a block says so once on the debug print.
  virtual void Write(const int16_t* samples, uint32_t frames) = 0;
};

// The sink for a description; "none", an unknown name or a sink that cannot
// start (a file that cannot be made, no SDL audio) give the sink that keeps
// nothing, the latter two with one debug line.
std::unique_ptr<AudioSink> CreateAudioSink(const std::string& description, uint32_t grain);

// Why a QRT_AUDIO value cannot be served as it says, or empty: an unknown
// name, "wav:" without a file, or a file that is a folder or whose folder
// is none. For the host's start, before the program runs; nothing is
// made.
std::string AudioSettingProblem(std::string_view text);

}  // namespace platform
