// The rates the writers' time estimates share, and the conversions of the
// estimates' float arithmetic into whole milliseconds, saturating instead of
// overflowing.
#pragma once

#include <cstdint>

namespace updater {

// Bytes per millisecond of reading a writer's first segment, and of a
// verify; the verify overhead of each part in milliseconds.
inline constexpr float kFirstPartBytesPerMs = 16779.12f;
inline constexpr float kVerifyBytesPerMs = 12623.78f;
inline constexpr float kVerifyOverheadMs = 20.3f;

inline uint64_t MsFromFloat(float ms) {
  if (!(ms > 0.0f)) return 0;  // negative or not a number
  if (ms >= 18446744073709551616.0f) return ~0ULL;
  return static_cast<uint64_t>(ms);
}

inline int64_t SignedMsFromFloat(float ms) {
  if (ms != ms) return 0;
  if (ms >= 9223372036854775808.0f) return INT64_MAX;
  if (ms <= -9223372036854775808.0f) return INT64_MIN;
  return static_cast<int64_t>(ms);
}

}  // namespace updater
