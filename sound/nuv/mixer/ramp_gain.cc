#include "sound/nuv/mixer/ramp_gain.h"

#include <cstring>

namespace nuv {
namespace {

constexpr int32_t kUnity = 4096;

// (sample × gain) >> 12 kept to 32 bits, for a gain of 16 bits. With
// sample = 4096 a + b (0 <= b < 4096) that is a × gain + ((b × gain) >> 12):
// the low 32 bits of the first product are all the result keeps of it, and
// the second fits 32 bits, so the loops need no 64-bit products and the
// compiler can run them four samples at a time.
inline int32_t Scale(int32_t sample, int32_t gain) {
  const uint32_t high = static_cast<uint32_t>(sample >> 12) * static_cast<uint32_t>(gain);
  const int32_t low = ((sample & 0xFFF) * gain) >> 12;
  return static_cast<int32_t>(high + static_cast<uint32_t>(low));
}

inline int32_t WrapAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

void Constant(int32_t* destination, const int32_t* source, uint32_t count, int32_t level,
              RampMode mode) {
  if (mode == RampMode::kWrite) {
    if (level == 0) {
      std::memset(destination, 0, sizeof(int32_t) * count);
    } else if (level == kUnity) {
      if (destination != source) std::memmove(destination, source, sizeof(int32_t) * count);
    } else {
      for (uint32_t i = 0; i < count; ++i) destination[i] = Scale(source[i], level);
    }
    return;
  }
  if (level == 0) return;
  if (level == kUnity) {
    for (uint32_t i = 0; i < count; ++i) destination[i] = WrapAdd(destination[i], source[i]);
  } else {
    for (uint32_t i = 0; i < count; ++i) {
      destination[i] = WrapAdd(destination[i], Scale(source[i], level));
    }
  }
}

}  // namespace

void RampGain(int32_t* destination, const int32_t* source, uint32_t count, int32_t current,
              int32_t target, RampMode mode) {
  if (count == 0) return;
  if (current == target) {
    Constant(destination, source, count, target, mode);
    return;
  }
  const uint32_t from = static_cast<uint32_t>(current) << 16;
  const int32_t span = static_cast<int32_t>((static_cast<uint32_t>(target) << 16) - from);
  const uint32_t step = static_cast<uint32_t>(span / static_cast<int32_t>(count));
  // The gain of sample i is (from + i × step) >> 16, the accumulator's value
  // then; working it out from i leaves no chain from sample to sample.
  if (mode == RampMode::kWrite) {
    for (uint32_t i = 0; i < count; ++i) {
      const int32_t gain = static_cast<int32_t>(from + i * step) >> 16;
      destination[i] = Scale(source[i], gain);
    }
  } else {
    for (uint32_t i = 0; i < count; ++i) {
      const int32_t gain = static_cast<int32_t>(from + i * step) >> 16;
      destination[i] = WrapAdd(destination[i], Scale(source[i], gain));
    }
  }
}

}  // namespace nuv
