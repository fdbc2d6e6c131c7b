// The line breaker's character tables (UTF-16 code units).
#pragma once

#include <cstdint>
#include <span>

namespace qel {

// Characters after which a line may break, consulted for characters below
// U+0530 only (every character from U+0530 on allows a break after it).
std::span<const char16_t> BreakAfterChars();
// With line-breaking rules on: no break after these (opening brackets and
// quotes, mostly) ...
std::span<const char16_t> NoBreakAfterChars();
// ... and none before these (closing brackets and quotes, punctuation,
// iteration and sound marks).
std::span<const char16_t> NoBreakBeforeChars();

bool InCharTable(std::span<const char16_t> table, char16_t c);

}  // namespace qel
