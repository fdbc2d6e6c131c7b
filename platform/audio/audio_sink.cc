#include "platform/audio/audio_sink.h"

#include <string_view>

#include "platform/audio/sdl_audio_sink.h"
#include "platform/audio/wav_audio_sink.h"
#include "platform/kernel/tov_kernel.h"

namespace platform {
namespace {

class NoAudioSink final : public AudioSink {
 public:
  std::string Describe() const override { return "none"; }
  void Write(const int16_t*, uint32_t) override {}
};

}  // namespace

std::unique_ptr<AudioSink> CreateAudioSink(const std::string& description, uint32_t grain) {
  const std::string_view text(description);
  if (text.empty() || text == "none") return std::make_unique<NoAudioSink>();
  if (text.substr(0, 4) == "wav:") {
    if (std::unique_ptr<AudioSink> sink = WavAudioSink::Create(description.substr(4))) return sink;
    return std::make_unique<NoAudioSink>();
  }
  if (text == "sdl") {
    if (std::unique_ptr<AudioSink> sink = SdlAudioSink::Create(grain)) return sink;
    return std::make_unique<NoAudioSink>();
  }
  tovKernelPrintf("tovAudio: unknown audio sink \"%s\"; sound goes nowhere\n",
                  description.c_str());
  return std::make_unique<NoAudioSink>();
}

}  // namespace platform
