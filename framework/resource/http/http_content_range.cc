/*
 * Turns a Content-Range text into a half-open byte range, writing the outputs only after the unit,
 * both bounds and their order have passed: "bytes 0-499/1234" gives start 0 and end 500.
 */
#include "framework/resource/http/http_content_range.h"

namespace qel {
namespace {

// Decimal digits up to `separator`, which must follow them.
bool ReadBound(const char** p, char separator, int64_t* value) {
  int64_t v = 0;
  const char* at = *p;
  if (*at == separator) return false;
  for (; *at != separator; ++at) {
    // The terminator is no digit either, so a missing separator ends the loop here.
    if (*at < '0' || *at > '9') return false;
    if (__builtin_mul_overflow(v, 10, &v) || __builtin_add_overflow(v, *at - '0', &v)) {
      return false;
    }
  }
  *value = v;
  *p = at + 1;
  return true;
}

}  // namespace

bool ParseContentRange(const char* text, int64_t* start, int64_t* end) {
  if (text == nullptr) return false;
  while (*text == ' ' || *text == '\t') ++text;
  static constexpr char kUnit[] = "bytes ";
  for (const char* u = kUnit; *u != '\0'; ++u, ++text) {
    if (*text != *u) return false;
  }
  int64_t first = 0;
  int64_t last = 0;
  if (!ReadBound(&text, '-', &first) || !ReadBound(&text, '/', &last)) return false;
  // INT64_MAX is refused because last + 1 would overflow.
  if (last < first || last == INT64_MAX) return false;
  *start = first;
  *end = last + 1;
  return true;
}

}  // namespace qel
