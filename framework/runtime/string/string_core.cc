/*
 * Writes the kernel log lines for operations StringCore refuses, shared by both string classes.
 */
#include "framework/runtime/string/string_core.h"

#include "platform/kernel/tov_kernel.h"

namespace qel::string_internal {

void LogBadPosition(const char* owner, const char* operation, uint32_t position, uint32_t length) {
  tovKernelPrintf("[WARNING]%s::%s: position %u past the end (length %u): %x\n", owner, operation,
                  position, length, static_cast<uint32_t>(kStringBadPosition));
}

// The unit count includes the terminator when an allocation failed, but not when the length itself
// was too large.
void LogNoMemory(const char* owner, const char* operation, size_t units) {
  tovKernelPrintf("[ERROR]%s::%s: no memory for %zu units: %08x\n", owner, operation, units,
                  static_cast<uint32_t>(kStringNoMemory));
}

}  // namespace qel::string_internal
