// The framework's 8-bit string (UTF-8 by convention), a value type.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "framework/runtime/string/string_core.h"

namespace qel {

class String final : public StringCore<String, char> {
 public:
  static constexpr const char* kClassName = "String";

  using StringCore::StringCore;

  using StringCore::Find;
  // The first position at or after `position` of a zero-terminated needle, or
  // -1. An empty needle answers the position while it is not past the end.
  int32_t Find(const char* needle, uint32_t position = 0) const;

  // A string from a printf-style format, cut to its first 255 characters.
  static String Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
  static String FormatV(const char* format, va_list arguments);

  // The text with its zero terminator, for C interfaces.
  const char* CStr() const { return Data(); }

 private:
  friend int32_t ConcatPath(String* out, const String& base, const char* tail);
};

// Sets `out` to `base` followed by the zero-terminated `tail` (effect and
// resource paths are built this way). `out` may be `base` itself; it is left
// unchanged when the buffer cannot be allocated.
[[nodiscard]] int32_t ConcatPath(String* out, const String& base, const char* tail);

}  // namespace qel
