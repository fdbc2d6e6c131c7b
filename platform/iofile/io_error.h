// How host failures become the file calls' result codes: 0x80010000 | errno,
// so the framework's translation table sees the numbers it knows (2 no such
// file, 9 bad descriptor, 13 permission, 17 exists, ...).
#pragma once

#include <cerrno>
#include <cstdint>

#include "platform/iofile/tov_iofile.h"

namespace platform {

inline int32_t IoErrorFromErrno(int error) {
  // A host call that failed without saying why still must answer a failure.
  if (error <= 0 || error > 0xFFFF) error = EIO;
  return static_cast<int32_t>(static_cast<uint32_t>(kTovIoErrorBase) | static_cast<uint32_t>(error));
}

// The code of the host call that just failed.
inline int32_t LastIoError() { return IoErrorFromErrno(errno); }

}  // namespace platform
