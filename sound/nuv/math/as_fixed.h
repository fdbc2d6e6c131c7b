// Float-to-fixed conversions of the library's parameter updates: each value
// is scaled, saturated and truncated toward zero. A not-a-number converts to
// 0, so that a damaged parameter record cannot reach an undefined cast.
#pragma once

#include <cstdint>

namespace nuv {

// value × scale as an integer in [low, high].
inline int32_t AsScaleSaturate(float value, float scale, int32_t low, int32_t high) {
  const float scaled = value * scale;
  if (scaled != scaled) return 0;
  if (scaled <= static_cast<float>(low)) return low;
  if (scaled >= static_cast<float>(high)) return high;
  return static_cast<int32_t>(scaled);
}

// A linear level as a signed Q12 word (4096 = 1.0).
inline int16_t AsLevelToQ12(float level) {
  return static_cast<int16_t>(AsScaleSaturate(level, 4096.0f, -32768, 32767));
}

inline int32_t AsSat16(int64_t value) {
  return value < -32768 ? -32768 : (value > 32767 ? 32767 : static_cast<int32_t>(value));
}

}  // namespace nuv
