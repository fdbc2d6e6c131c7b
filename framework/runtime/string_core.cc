#include "framework/runtime/string_core.h"

#include "platform/kernel/tov_kernel.h"

namespace qel::string_internal {

void LogBadPosition(const char* operation, uint32_t position, uint32_t length) {
  tovKernelPrintf("[WARNING]%s: position %u past the end (length %u): %x\n", operation, position,
                  length, static_cast<uint32_t>(kStringBadPosition));
}

void LogNoMemory(const char* operation, size_t units) {
  tovKernelPrintf("[ERROR]%s: no memory for %zu units: %08x\n", operation, units,
                  static_cast<uint32_t>(kStringNoMemory));
}

}  // namespace qel::string_internal
