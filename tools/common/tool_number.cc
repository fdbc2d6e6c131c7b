/*
 * Turns text into unsigned numbers one digit at a time; sizes strip their unit letter first and go
 * through the same digit parser.
 */
#include "tools/common/tool_number.h"

namespace tools {

std::optional<uint64_t> ParseToolNumber(std::string_view text, uint64_t max) {
  uint64_t base = 10;
  // A bare "0x" is too short for this branch, stays decimal and is refused at the 'x'.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty()) return std::nullopt;
  uint64_t value = 0;
  for (const char c : text) {
    // Starting at base marks the character as invalid until a range below matches, so 'a' in a
    // decimal number is refused.
    uint64_t digit = base;
    if (c >= '0' && c <= '9') digit = static_cast<uint64_t>(c - '0');
    if (base == 16 && c >= 'a' && c <= 'f') digit = static_cast<uint64_t>(c - 'a' + 10);
    if (base == 16 && c >= 'A' && c <= 'F') digit = static_cast<uint64_t>(c - 'A' + 10);
    if (digit >= base) return std::nullopt;
    if (value > (max - digit) / base) return std::nullopt;
    value = value * base + digit;
  }
  return value;
}

std::optional<uint64_t> ParseToolSize(std::string_view text, uint64_t max) {
  uint64_t unit = 1;
  if (!text.empty()) {
    switch (text.back()) {
      case 'K': unit = uint64_t{1} << 10; break;
      case 'M': unit = uint64_t{1} << 20; break;
      case 'G': unit = uint64_t{1} << 30; break;
      default: break;
    }
    // "16K" leaves "16" and gives 16384; "K" alone leaves nothing and is refused.
    if (unit != 1) text.remove_suffix(1);
  }
  const std::optional<uint64_t> count = ParseToolNumber(text, max / unit);
  if (!count) return std::nullopt;
  return *count * unit;
}

}  // namespace tools
