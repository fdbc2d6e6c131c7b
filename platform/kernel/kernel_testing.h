// Test hooks of the kernel stand-in.
#pragma once

#include <cstdint>

namespace platform {

// Tests: the nth tovKernelCreateThread from now (1 = the next) fails with
// `code` and creates nothing. 0 cancels an arranged failure.
void KernelFailThreadCreation(int nth, int32_t code);

// Tests: the nth tovKernelCreateLwMutex from now (1 = the next) fails with
// `code` and creates nothing. 0 cancels an arranged failure.
void KernelFailLwMutexCreation(int nth, int32_t code);

}  // namespace platform
