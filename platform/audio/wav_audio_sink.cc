/*
 * Writes a 44-byte header once, then appends each block and goes back to patch the two size
 * fields. The running count data_bytes_ feeds both sizes and the limit check. The first failure,
 * or a block that would not fit, sets failed_; from then on Write does nothing, and the file stays
 * open until the destructor.
 */
#include "platform/audio/wav_audio_sink.h"

#include <cstring>

#include "platform/kernel/tov_kernel.h"

namespace platform {
namespace {

constexpr uint32_t kHeaderBytes = 44;
constexpr uint32_t kRate = 48000;
constexpr uint16_t kChannels = 2;
constexpr uint16_t kBits = 16;
// A WAV file counts its sizes in 32 bits.
constexpr uint64_t kMaxDataBytes = 0xFFFFFFFFull - kHeaderBytes;

void Le16(uint8_t* at, uint16_t v) {
  at[0] = static_cast<uint8_t>(v);
  at[1] = static_cast<uint8_t>(v >> 8);
}

void Le32(uint8_t* at, uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

std::unique_ptr<AudioSink> WavAudioSink::Create(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    tovKernelPrintf("tovAudio: cannot create \"%s\"; sound goes nowhere\n", path.c_str());
    return nullptr;
  }
  uint8_t header[kHeaderBytes] = {};
  std::memcpy(header, "RIFF", 4);
  // The RIFF size leaves out its own tag and size field: 44 - 8 = 36 while there are no samples.
  Le32(header + 4, kHeaderBytes - 8);
  std::memcpy(header + 8, "WAVEfmt ", 8);
  Le32(header + 16, 16);
  Le16(header + 20, 1);  // PCM
  Le16(header + 22, kChannels);
  Le32(header + 24, kRate);
  // 48000 * 2 * 2 = 192000 bytes a second; the next field is the 4 bytes of one frame.
  Le32(header + 28, kRate * kChannels * (kBits / 8));
  Le16(header + 32, kChannels * (kBits / 8));
  Le16(header + 34, kBits);
  std::memcpy(header + 36, "data", 4);
  Le32(header + 40, 0);
  const bool written = std::fwrite(header, 1, sizeof(header), file) == sizeof(header) &&
                       std::fflush(file) == 0;
  if (!written) {
    std::fclose(file);
    tovKernelPrintf("tovAudio: cannot write \"%s\"; sound goes nowhere\n", path.c_str());
    return nullptr;
  }
  return std::unique_ptr<AudioSink>(new WavAudioSink(path, file));
}

WavAudioSink::WavAudioSink(std::string path, std::FILE* file)
    : path_(std::move(path)), file_(file) {}

WavAudioSink::~WavAudioSink() { std::fclose(file_); }

void WavAudioSink::Write(const int16_t* samples, uint32_t frames) {
  if (failed_) return;
  const uint64_t bytes = uint64_t{frames} * kChannels * sizeof(int16_t);
  // The limit leaves room for the header, so neither 32-bit size can wrap. A block that does not
  // fit is refused whole.
  if (data_bytes_ + bytes > kMaxDataBytes) {
    failed_ = true;
    tovKernelPrintf("tovAudio: \"%s\" is full; later sound is not kept\n", path_.c_str());
    return;
  }
  uint8_t buffer[4096];
  uint64_t done = 0;
  // WriteSizes leaves the position at byte 44, so without this seek a block would overwrite the
  // first samples.
  bool ok = std::fseek(file_, 0, SEEK_END) == 0;
  // Samples are written little-endian whatever the host.
  for (uint64_t i = 0; ok && i < uint64_t{frames} * kChannels;) {
    size_t n = 0;
    for (; n + 2 <= sizeof(buffer) && i < uint64_t{frames} * kChannels; n += 2, ++i) {
      Le16(buffer + n, static_cast<uint16_t>(samples[i]));
    }
    ok = std::fwrite(buffer, 1, n, file_) == n;
    done += n;
  }
  if (ok) {
    // The count grows only once the whole block is written; after a short write the header keeps
    // the sizes of the block before.
    data_bytes_ += done;
    ok = WriteSizes();
  }
  if (!ok || std::fflush(file_) != 0) {
    failed_ = true;
    tovKernelPrintf("tovAudio: cannot write \"%s\"; later sound is not kept\n", path_.c_str());
  }
}

// Patches the sizes at offsets 4 and 40. After one block of 256 frames they are 1060 and 1024.
bool WavAudioSink::WriteSizes() {
  uint8_t riff[4], data[4];
  Le32(riff, static_cast<uint32_t>(kHeaderBytes - 8 + data_bytes_));
  Le32(data, static_cast<uint32_t>(data_bytes_));
  return std::fseek(file_, 4, SEEK_SET) == 0 && std::fwrite(riff, 1, 4, file_) == 4 &&
         std::fseek(file_, 40, SEEK_SET) == 0 && std::fwrite(data, 1, 4, file_) == 4;
}

}  // namespace platform
