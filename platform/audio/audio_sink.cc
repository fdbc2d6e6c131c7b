/*
 * Checks a sink description and turns one into a sink, both reading the same spellings. The check
 * returns text for a person and opens nothing. The factory returns an object in every case,
 * falling back to a sink that discards its blocks, so its caller needs no null test.
 */
#include "platform/audio/audio_sink.h"

#include <filesystem>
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

std::string AudioSettingProblem(std::string_view text) {
  if (text.empty() || text == "none" || text == "sdl") return "";
  if (text.substr(0, 4) != "wav:") return "the audio sink is none, wav:FILE or sdl";
  if (text.size() == 4) return "wav: needs a file (wav:FILE)";
  const std::filesystem::path file(text.substr(4));
  // With an error code passed in, a path that cannot be looked up counts as no directory instead
  // of throwing.
  std::error_code ec;
  if (std::filesystem::is_directory(file, ec)) return "the file is a folder";
  // A bare name such as wav:out.wav has no parent path, so the current folder is checked.
  const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
  if (!std::filesystem::is_directory(folder, ec)) {
    return "cannot be made: " + folder.string() + " is no folder";
  }
  return "";
}

std::unique_ptr<AudioSink> CreateAudioSink(const std::string& description, uint32_t grain) {
  const std::string_view text(description);
  if (text.empty() || text == "none") return std::make_unique<NoAudioSink>();
  if (text.substr(0, 4) == "wav:") {
    // A null sink has already printed its reason, so the fallback adds no second line.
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
