// Numbers as the host tools read them from command lines and description
// files: decimal or 0x hex digits, nothing else (no sign, no spaces, no
// leading-zero octal), within a given maximum.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tools {

inline constexpr uint64_t kMaxU8 = 0xFF;
inline constexpr uint64_t kMaxU16 = 0xFFFF;
inline constexpr uint64_t kMaxU32 = 0xFFFFFFFF;
inline constexpr uint64_t kMaxU64 = UINT64_MAX;

// The value of `text`, or nullopt when it is no number or exceeds `max`.
std::optional<uint64_t> ParseToolNumber(std::string_view text, uint64_t max = kMaxU64);

// A size in bytes: a number optionally followed by K, M or G (binary
// units), at most `max` bytes.
std::optional<uint64_t> ParseToolSize(std::string_view text, uint64_t max);

}  // namespace tools
