#include "sound/nuv/mixer/ramp_gain.h"

#include <cstring>

namespace nuv {
namespace {

constexpr int32_t kUnity = 4096;

inline int32_t Scale(int32_t sample, int32_t gain) {
  return static_cast<int32_t>((static_cast<int64_t>(sample) * gain) >> 12);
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
  uint32_t accumulator = from;
  if (mode == RampMode::kWrite) {
    for (uint32_t i = 0; i < count; ++i) {
      destination[i] = Scale(source[i], static_cast<int32_t>(accumulator) >> 16);
      accumulator += step;
    }
  } else {
    for (uint32_t i = 0; i < count; ++i) {
      destination[i] =
          WrapAdd(destination[i], Scale(source[i], static_cast<int32_t>(accumulator) >> 16));
      accumulator += step;
    }
  }
}

}  // namespace nuv
