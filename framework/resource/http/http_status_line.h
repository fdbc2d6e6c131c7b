// HttpStatusLine: the first line of an HTTP response ("HTTP/1.1 206 Partial
// Content" followed by CR LF).
#pragma once

#include <cstdint>

#include "framework/runtime/string/string.h"

namespace qel {

struct HttpStatusLine {
  uint32_t code = 0;
  // The rest of the line after the three digits, the separating space
  // included, without the line end.
  String reason;
  uint8_t major = 0;
  uint8_t minor = 0;
  uint8_t valid = 0;

  // True when `text` begins with a valid status line: "HTTP/", the major and
  // minor version in decimal (each at most 255), a space, three digits, and
  // the reason up to an LF within the `length` bytes. A false answer leaves
  // the record cleared (code as it was, reason empty, versions 0, not valid).
  // A valid line whose reason finds no room answers false too, with
  // `*no_room` (when given) set; else `*no_room` is cleared.
  bool Parse(const char* text, uint32_t length, bool* no_room = nullptr);
};

}  // namespace qel
