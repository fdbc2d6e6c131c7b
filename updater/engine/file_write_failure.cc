#include "updater/engine/file_write_failure.h"

#include <cstring>

#include "platform/iofile/tov_iofile.h"
#include "platform/kernel/tov_kernel.h"

namespace updater {

const char* FileErrorText(int32_t answer) {
  if (answer >= 0) return "the write came back short";
  const uint32_t code = static_cast<uint32_t>(answer);
  const uint32_t error = code & 0xFFFFu;
  if ((code & 0xFFFF0000u) == static_cast<uint32_t>(kTovIoErrorBase) && error != 0) {
    return std::strerror(static_cast<int>(error));
  }
  return "failed";
}

void FileWriteFailureLine::Say(const char* path, int32_t answer) {
  if (said_.exchange(true, std::memory_order_relaxed)) return;
  tovKernelPrintf("[ERROR]cannot write %s: %s (%08x)\n", path, FileErrorText(answer),
                  static_cast<uint32_t>(answer));
}

}  // namespace updater
