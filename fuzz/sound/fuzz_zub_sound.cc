// Fuzzes a ZUB sound played at its full length through the sound output's
// wave layer, as a resource's sound reaches it: WaveSetVoice is handed the
// whole file (with or without its 48-byte header, any size, not rounded),
// and the voices are rendered until they end or have played the data
// several times over.
//
//   byte 0     the rate: 8000 + 400 × byte Hz
//   byte 1     bit 0 voice 0 loops by the data's marks; bit 1 voice 1 plays
//              the data without the header check (from byte 4 on); bits 2-7
//              the key-on level of voice 0
//   the rest   the sound file
//
// The sound lies in a buffer of exactly its size, so AddressSanitizer sees
// any read outside it. The wave layer is opened once and its mixing thread
// is never started: this thread renders, so a run is a function of its input.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "sound/nuv/api/nuv.h"
#include "sound/output/wave_layer.h"

namespace {

constexpr size_t kControlBytes = 2;
// Enough blocks for the slowest rate to play the largest input twice.
constexpr uint32_t kMaxBlocks = 600;

// One block with the end mark: what the voices are left on between inputs,
// so that none points into an input's freed copy.
alignas(16) const uint8_t kSilentBlock[16] = {0, 1};

int16_t buffer[sound::kWaveBlockFrames * 2];

void Park(nuv::NuvInstance* instance) {
  for (int32_t voice = 0; voice < 2; ++voice) {
    static_cast<void>(sound::WaveKeyOff(voice));
    static_cast<void>(sound::WaveSetVoice(voice, kSilentBlock, sizeof kSilentBlock, 48000, 0));
  }
  static_cast<void>(nuv::NuvRender(instance, buffer, 0, 0));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("QRT_AUDIO", "none", 1);
  if (sound::WaveOpen() != 0) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size) {
  if (size < kControlBytes || size - kControlBytes > (1u << 20)) return 0;
  nuv::NuvInstance* instance = sound::WaveInstanceForTesting();
  const int32_t rate = 8000 + 400 * input[0];
  const uint8_t options = input[1];
  const auto sound_size = static_cast<uint32_t>(size - kControlBytes);
  std::unique_ptr<uint8_t[]> sound(new uint8_t[sound_size == 0 ? 1 : sound_size]);
  std::memcpy(sound.get(), input + kControlBytes, sound_size);

  // The results may be failures: the sound comes from the input.
  static_cast<void>(
      sound::WaveSetVoice(0, sound_size == 0 ? nullptr : sound.get(), sound_size, rate,
                          (options & 1) != 0 ? 2 : 0));
  static_cast<void>(sound::WaveKeyOn(0, options >> 2, 127 - (options >> 2)));
  if ((options & 2) != 0 && sound_size > 4) {
    static_cast<void>(sound::WaveSetVoice(1, sound.get() + 4, sound_size - 4, rate / 2, 2));
    static_cast<void>(sound::WaveKeyOn(1, 127, 127));
  }

  // 28 samples a 16-byte block, each lasting 48000 / rate frames (voice 1
  // plays at half the rate); the data is played through twice.
  const uint64_t samples = uint64_t{sound_size} / 16 * 28;
  const uint64_t frames = samples * 48000 / ((options & 2) != 0 ? rate / 2 : rate);
  const uint64_t wanted = 2 * frames / sound::kWaveBlockFrames + 4;
  const uint32_t blocks = wanted < kMaxBlocks ? static_cast<uint32_t>(wanted) : kMaxBlocks;
  for (uint32_t b = 0; b < blocks; ++b) {
    if (nuv::NuvRender(instance, buffer, 0, 0) < 0) std::abort();
    if (sound::WaveIsVoicePlaying(0) == 0 && sound::WaveIsVoicePlaying(1) == 0) break;
  }
  Park(instance);
  return 0;
}
