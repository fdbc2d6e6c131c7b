// The printable form of result codes.
#include <cstdio>

#include "platform/error/tov_error.h"

int32_t tovErrorFormatCode(int32_t code, char* buf, size_t size) {
  if (buf == nullptr) return kTovErrorErrorIllegalArg;
  if (size < kTovErrorCodeTextLength + 1) {
    if (size > 0) buf[0] = '\0';
    return kTovErrorErrorBufferTooSmall;
  }
  // Going through unsigned keeps the shift from dragging the sign bit along: 0x80020001 splits
  // into 0x8002 and 0x0001 and reads "E8002-0001".
  const uint32_t bits = static_cast<uint32_t>(code);
  std::snprintf(buf, size, "E%04X-%04X", static_cast<unsigned>(bits >> 16),
                static_cast<unsigned>(bits & 0xFFFF));
  return 0;
}
