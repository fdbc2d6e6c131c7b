// DualString: one text that may arrive as UTF-8 or UTF-16 and may be asked
// for in either width. It keeps the side it was given; the other side is
// made by conversion each time it is asked for, and never stored.
#pragma once

#include "framework/runtime/string/string.h"
#include "framework/runtime/string/wstring.h"

namespace qel {

class DualString {
 public:
  DualString() = default;
  explicit DualString(const char* text) : narrow_(text) {}
  explicit DualString(const char16_t* text) : wide_(text) {}
  explicit DualString(const String& text) : narrow_(text) {}
  explicit DualString(const WString& text) : wide_(text) {}

  // A copy of the narrow side, or, when that is empty, the wide side
  // converted to UTF-8.
  String ToString() const;
  // A copy of the wide side, or, when that is empty, the narrow side
  // converted to UTF-16.
  WString ToWString() const;

  const String& Narrow() const { return narrow_; }
  const WString& Wide() const { return wide_; }

 private:
  String narrow_;
  WString wide_;
};

}  // namespace qel
