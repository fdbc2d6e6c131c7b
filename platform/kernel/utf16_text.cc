/*
 * Converts UTF-8 to UTF-16 strictly, one sequence at a time: the lead byte sets the length and the
 * smallest code allowed, and malformed input empties the output and answers false.
 */
#include "platform/kernel/utf16_text.h"

#include <cstdint>

namespace platform {

bool Utf8ToUtf16(std::string_view text, std::u16string* out) {
  out->clear();
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<uint8_t>(text[i]);
    uint32_t code = 0;
    size_t extra = 0;
    uint32_t minimum = 0;
    if (lead < 0x80) {
      code = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      code = lead & 0x1Fu;
      extra = 1;
      minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      code = lead & 0x0Fu;
      extra = 2;
      minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      code = lead & 0x07u;
      extra = 3;
      minimum = 0x10000;
    } else {
      out->clear();
      return false;
    }
    // i is below the size here, so the subtraction cannot wrap.
    if (text.size() - i - 1 < extra) {
      out->clear();
      return false;
    }
    for (size_t k = 1; k <= extra; ++k) {
      const auto next = static_cast<uint8_t>(text[i + k]);
      if ((next & 0xC0) != 0x80) {
        out->clear();
        return false;
      }
      code = (code << 6) | (next & 0x3Fu);
    }
    // Refuses overlong forms (C0 80 gives 0, below 0x80), surrogates and codes past the Unicode
    // range.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
      out->clear();
      return false;
    }
    // 0x1F600 leaves 0xF600, which splits into the pair D83D DE00.
    if (code >= 0x10000) {
      code -= 0x10000;
      out->push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
      out->push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
    } else {
      out->push_back(static_cast<char16_t>(code));
    }
    i += extra + 1;
  }
  return true;
}

}  // namespace platform
