/*
 * Parses the status line with a cursor that is checked against the length before each access, so
 * the text needs no terminating zero. Parse clears the record first, gathers the numbers in locals
 * and stores them only after the last check, so a refused line leaves no half-filled record.
 */
#include "framework/resource/http/http_status_line.h"

#include <cstring>

namespace qel {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads one or more decimal digits at `*at` into a byte; false when there are
// none, or when they make more than 255.
bool ReadVersion(const char* text, uint32_t length, uint32_t* at, uint8_t* out) {
  uint32_t value = 0;
  const uint32_t first = *at;
  while (*at < length && IsDigit(text[*at])) {
    value = value * 10 + static_cast<uint32_t>(text[*at] - '0');
    // Testing inside the loop keeps a long run of digits from overflowing: "256" fails at its
    // third digit, when 25 * 10 + 6 passes 255.
    if (value > 255) return false;
    ++*at;
  }
  if (*at == first) return false;
  *out = static_cast<uint8_t>(value);
  return true;
}

}  // namespace

bool HttpStatusLine::Parse(const char* text, uint32_t length, bool* no_room) {
  if (no_room != nullptr) *no_room = false;
  reason = String();
  valid = 0;
  major = minor = 0;
  if (text == nullptr || length < 9) return false;
  if (std::memcmp(text, "HTTP/", 5) != 0) return false;
  uint32_t at = 5;
  uint8_t major_value = 0;
  uint8_t minor_value = 0;
  if (!ReadVersion(text, length, &at, &major_value)) return false;
  if (at >= length || text[at] != '.') return false;
  ++at;
  if (!ReadVersion(text, length, &at, &minor_value)) return false;
  if (at >= length || text[at] != ' ') return false;
  ++at;
  // Room for "200 " at least.
  if (length - at < 4) return false;
  if (!IsDigit(text[at]) || !IsDigit(text[at + 1]) || !IsDigit(text[at + 2])) return false;
  const uint32_t code_value = 100u * static_cast<uint32_t>(text[at] - '0') +
                              10u * static_cast<uint32_t>(text[at + 1] - '0') +
                              static_cast<uint32_t>(text[at + 2] - '0');
  at += 3;
  const void* lf = std::memchr(text + at, '\n', length - at);
  if (lf == nullptr) return false;
  // For "HTTP/1.1 206 Partial Content" with CR LF, the cursor is at 12 and the LF at 29; dropping
  // the CR gives end 28 and a reason of 16 characters, leading space included.
  uint32_t end = static_cast<uint32_t>(static_cast<const char*>(lf) - text);
  if (end > at && text[end - 1] == '\r') --end;
  reason = String(text + at, end - at);
  // A shorter copy means that memory ran out, which the caller must be able to tell from a
  // malformed line.
  if (reason.Length() != end - at) {
    reason = String();
    if (no_room != nullptr) *no_room = true;
    return false;
  }
  code = code_value;
  major = major_value;
  minor = minor_value;
  valid = 1;
  return true;
}

}  // namespace qel
