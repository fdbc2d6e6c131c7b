// The lightweight kernel mutexes of the CORE and the BUSS: created with
// attribute 2 and initial count 0, each beside a flag that says it exists.
//
// A mutex that cannot be created fails the module's creation (with a
// message), so a module never runs unlocked; the flag guards only the
// deletion of a mutex that an earlier failure left uncreated.
#pragma once

#include <cstdint>

#include "platform/kernel/tov_kernel.h"

namespace nuv {

inline constexpr uint32_t kAsKernelLockAttr = 2;

// 0 and the flag set, or kAsErrorLockCreate.
[[nodiscard]] int32_t AsCreateKernelLock(TovLwMutexWork* work, const char* name, uint8_t* created);
void AsDeleteKernelLock(TovLwMutexWork* work, uint8_t* created);
void AsLockKernelLock(TovLwMutexWork* work, uint8_t created);
void AsUnlockKernelLock(TovLwMutexWork* work, uint8_t created);

}  // namespace nuv
