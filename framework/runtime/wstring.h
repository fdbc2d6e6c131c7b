// The framework's 16-bit string (UTF-16 code units), a value type.
#pragma once

#include <cstdint>

#include "framework/runtime/string_core.h"

namespace qel {

class WString final : public StringCore<WString, char16_t> {
 public:
  static constexpr const char* kClassName = "WString";

  WString() = default;
  // A copy of a zero-terminated text (null gives the empty string).
  explicit WString(const char16_t* text) { Assign(text); }
  // A copy of `count` code units.
  WString(const char16_t* units, uint32_t count) { (void)AssignUnits(units, count, "Assign"); }

  using StringCore::Assign;
  WString& Assign(const WString& other) { return *this = other; }

  using StringCore::Find;
  // The first position at or after `position` of the whole of `pattern`.
  int32_t Find(const WString& pattern, uint32_t position = 0) const {
    return Find(pattern.Data(), position, pattern.Length());
  }
};

}  // namespace qel
