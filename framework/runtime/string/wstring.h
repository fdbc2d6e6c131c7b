// The framework's 16-bit string (UTF-16 code units), a value type.
#pragma once

#include <cstdint>

#include "framework/runtime/string/string_core.h"

namespace qel {

class WString final : public StringCore<WString, char16_t> {
 public:
  static constexpr const char* kClassName = "WString";

  using StringCore::StringCore;
};

}  // namespace qel
