/*
 * Cuts a page message at its "##" marks and stores each part as an integer, a double or the
 * country text, chosen by field index. The constructor does this in one pass, and the accessors
 * read only what it stored. An empty field is skipped, while the first one without a terminator
 * ends the pass.
 */
#include "framework/widget/web/map/map_message.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "framework/runtime/string/string_conv.h"

namespace qel::widget {

namespace {

bool IsDoubleField(int32_t field) { return field >= 8 && field <= 13; }

// A decimal number as the page writes it; beyond the i32 range it sticks
// at the nearest end instead of wrapping.
int32_t ReadInteger(const char* text) {
  errno = 0;
  const long long value = std::strtoll(text, nullptr, 10);
  // strtoll itself stops at the long long limits, so longer digit runs are clamped here too.
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

const char* FindTerminator(const char* from, const char* end) {
  // The bound keeps p[1] inside the message; a single "#" at the end terminates nothing.
  for (const char* p = from; p + 1 < end; ++p) {
    if (p[0] == '#' && p[1] == '#') return p;
  }
  return nullptr;
}

}  // namespace

MapMessage::MapMessage(const char* text, size_t length) {
  if (text == nullptr) return;
  const char* end = text + length;
  const char* field_start = text;
  char buffer[kMapFieldBufferSize];
  for (int32_t field = 0; field < kMapMessageFieldCount; ++field) {
    const char* terminator = FindTerminator(field_start, end);
    if (terminator == nullptr) break;
    const size_t field_length = static_cast<size_t>(terminator - field_start);
    if (field_length != 0) {
      const size_t kept = field_length < kMapFieldBufferSize ? field_length : kMapFieldBufferSize - 1;
      std::memcpy(buffer, field_start, kept);
      buffer[kept] = '\0';
      present_[field] = true;
      if (field == kMapFieldCountry) {
        std::memcpy(country_, buffer, kept + 1);
      } else if (IsDoubleField(field)) {
        reals_[field] = ParseDouble(buffer);
      } else {
        integers_[field] = ReadInteger(buffer);
      }
    }
    // Steps over both marks: "269####0##" gives field 0 = 269, field 1 missing and field 2 = 0.
    field_start = terminator + 2;
  }
}

}  // namespace qel::widget
