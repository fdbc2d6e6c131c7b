// The unit mode and the creation time of a unit file are kept in extended
// attributes of the host file, which anything on the host may have written:
// both readers must take any bytes of any length (the answer of a read that
// failed included) and give a clean answer within their own limits.
#include <sys/types.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "platform/iofile/io_stat.h"
#include "platform/iofile/tov_iofile.h"
#include "platform/iofile/unit_mode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A copy of exactly the input, so that a read past its end is caught; the
  // readers are given at most the attribute buffers' sizes, as the calls do.
  const std::vector<char> text(data, data + size);
  for (const ssize_t length : {static_cast<ssize_t>(size), static_cast<ssize_t>(-1)}) {
    if (length > 64) continue;
    const char* bytes = text.empty() ? nullptr : text.data();
    if (length > 0 && bytes == nullptr) continue;
    uint32_t mode = 0xFFFFFFFF;
    if (platform::ParseUnitModeAttribute(bytes, length, &mode)) {
      if (length <= 0 || (mode & ~static_cast<uint32_t>(kTovIoModePermMask)) != 0) std::abort();
    } else if (mode != 0xFFFFFFFF) {
      std::abort();
    }
    struct timespec created {};
    if (platform::ParseCreatedAttribute(bytes, length, &created)) {
      if (length <= 0 || created.tv_nsec < 0 || created.tv_nsec >= 1000000000L) std::abort();
      (void)platform::DateFromTimespec(created);
    }
  }
  return 0;
}
