// Result codes of the URI parser.
#pragma once

#include <cstdint>

#define QEL_URI_RESULTS(X)                                                          \
  X(kUriOk, 0x00000000)                                                             \
  /* Neither a record and buffer to fill nor a place to report the size. */        \
  X(kUriErrorNoOutput, 0x804311fe)                                                  \
  /* The buffer is too small for a part and its terminating NUL. */                 \
  X(kUriErrorBufferTooSmall, 0x80431022)

namespace qel {

#define QEL_URI_RESULT_CONSTANT(name, value) \
  inline constexpr int32_t name = static_cast<int32_t>(value);
QEL_URI_RESULTS(QEL_URI_RESULT_CONSTANT)
#undef QEL_URI_RESULT_CONSTANT

// The constant's name, or null for a code the list does not hold.
const char* UriResultName(int32_t code);

}  // namespace qel
