// The host's stand-in for the printable form of result codes (TovErrorUser).
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int32_t kTovErrorErrorIllegalArg = static_cast<int32_t>(0x80020001);
inline constexpr int32_t kTovErrorErrorBufferTooSmall = static_cast<int32_t>(0x8002000D);

// The printable form: "E" and the code's high and low 16 bits as four
// upper-case hex digits each, joined by a dash: 0x80180006 reads
// "E8018-0006". Always 10 characters.
inline constexpr size_t kTovErrorCodeTextLength = 10;

// Writes the short printable form of a code into buf (terminated); answers 0,
// kTovErrorErrorBufferTooSmall when buf has room for fewer than
// kTovErrorCodeTextLength + 1 bytes (buf then holds "" when size > 0), or
// kTovErrorErrorIllegalArg for a null buf.
[[nodiscard]] int32_t tovErrorFormatCode(int32_t code, char* buf, size_t size);
