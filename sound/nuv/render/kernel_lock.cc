#include "sound/nuv/render/kernel_lock.h"

#include "sound/nuv/core/as_message.h"
#include "sound/nuv/core/nuv_result.h"

namespace nuv {

int32_t AsCreateKernelLock(TovLwMutexWork* work, const char* name, uint8_t* created) {
  const int32_t result = tovKernelCreateLwMutex(work, name, kAsKernelLockAttr, 0, nullptr);
  if (result < 0) {
    *created = 0;
    return AsPrintError(kAsErrorLockCreate, "Couldn't create lock %s (0x%08x)\n", name,
                        static_cast<uint32_t>(result));
  }
  *created = 1;
  return kAsOk;
}

void AsDeleteKernelLock(TovLwMutexWork* work, uint8_t* created) {
  if (*created == 0) return;
  // A mutex that the kernel no longer knows has nothing left to free.
  static_cast<void>(tovKernelDeleteLwMutex(work));
  *created = 0;
}

void AsLockKernelLock(TovLwMutexWork* work, uint8_t created) {
  // Locks without a time-out fail only for a mutex that does not exist.
  if (created != 0) static_cast<void>(tovKernelLockLwMutex(work, 1, nullptr));
}

void AsUnlockKernelLock(TovLwMutexWork* work, uint8_t created) {
  // Unlocking a mutex that this thread does not hold changes nothing.
  if (created != 0) static_cast<void>(tovKernelUnlockLwMutex(work, 1));
}

}  // namespace nuv
