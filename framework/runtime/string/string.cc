#include "framework/runtime/string/string.h"

#include <cstdio>
#include <cstring>

namespace qel {

int32_t String::Find(const char* needle, uint32_t position) const {
  const size_t n = needle != nullptr ? std::strlen(needle) : 0;
  return Find(needle, position, static_cast<uint32_t>(n));
}

String String::Format(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  String result = FormatV(format, arguments);
  va_end(arguments);
  return result;
}

String String::FormatV(const char* format, va_list arguments) {
  // Bounded like the system's formatter: 255 characters and the terminator.
  char buffer[256] = {};
  std::vsnprintf(buffer, sizeof(buffer), format, arguments);
  return String(buffer);
}

int32_t ConcatPath(String* out, const String& base, const char* tail) {
  const size_t tail_length = tail != nullptr ? std::strlen(tail) : 0;
  // Joined in a fresh string first, so that `out` may be `base`.
  String joined;
  if (!joined.AssignJoined(base.Data(), base.Length(), tail, tail_length, "ConcatPath")) {
    return kStringNoMemory;
  }
  *out = std::move(joined);
  return kStringOk;
}

}  // namespace qel
