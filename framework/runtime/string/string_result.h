// Result codes of the string and array operations that can fail.
#pragma once

#include <cstdint>

namespace qel {

// kStringNoMemory is the framework's general out-of-memory code.
#define QEL_STRING_RESULTS(X)       \
  X(kStringOk, 0x0)                 \
  X(kStringBadPosition, 0x80AF0002) \
  X(kStringNoMemory, 0x80AF0022)

#define X(name, value) inline constexpr int32_t name = static_cast<int32_t>(value);
QEL_STRING_RESULTS(X)
#undef X

// The constant's name ("kStringNoMemory"), or "unknown".
const char* StringResultName(int32_t code);

}  // namespace qel
