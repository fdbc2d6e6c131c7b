// Lightweight mutexes, plain and recursive, over a host mutex and condition.
#include <memory>
#include <thread>

#include "platform/kernel/kernel_internal.h"
#include "platform/kernel/kernel_testing.h"
#include "platform/kernel/lw_mutex_state.h"
#include "platform/kernel/tov_kernel.h"

namespace platform {
namespace {

constexpr int kSpinsBeforeSleep = 200;

inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

ArrangedCreationFault& CreationFault() {
  static ArrangedCreationFault* const fault = new ArrangedCreationFault();
  return *fault;
}

LwMutexState* MutexOf(TovLwMutexWork* work) { return LoadState<LwMutexState>(work, kLwMutexSalt); }

// Waits until the mutex is free and takes it. Called with s->guard held.
int32_t AcquireSlow(LwMutexState* s, std::unique_lock<std::mutex>& lock, uintptr_t self,
                    uint32_t* timeout_us, bool* free_state) {
  ++s->refs;
  s->waiting.fetch_add(1);
  const bool ok = WaitWithTimeout(s->freed, lock, timeout_us,
                                  [s, self] { return s->deleted.load() || s->TryTake(self); });
  s->waiting.fetch_sub(1);
  *free_state = s->Unref();
  if (s->deleted.load()) {
    if (ok && s->owner.load() == self) s->owner.store(0);
    return kTovKernelErrorDeleted;
  }
  return ok ? kTovKernelOk : kTovKernelErrorTimeout;
}

int32_t LockCommon(TovLwMutexWork* work, int32_t count, uint32_t* timeout_us, bool wait) {
  LwMutexState* s = MutexOf(work);
  if (s == nullptr) {
    KernelLog("lock of a mutex that does not exist");
    return kTovKernelErrorIllegalId;
  }
  if (s->deleted.load()) return kTovKernelErrorDeleted;
  if (count <= 0 || (!s->recursive && count != 1)) {
    KernelLog("lock of mutex \"%s\" with count %d refused", s->name.c_str(), count);
    return kTovKernelErrorIllegalArg;
  }
  const uintptr_t self = ThreadToken();
  if (s->owner.load() == self) {
    if (!s->recursive) {
      KernelLog("lock of non-recursive mutex \"%s\" by its holder refused", s->name.c_str());
      return kTovKernelErrorLockOwned;
    }
    if (s->count > INT32_MAX - count) return kTovKernelErrorIllegalArg;
    s->count += count;
    return kTovKernelOk;
  }
  if (!s->TryTake(self)) {
    if (!wait) return kTovKernelErrorTimeout;
    // Holders keep these locks for a moment only: spin briefly before sleeping.
    for (int spin = 0; spin < kSpinsBeforeSleep; ++spin) {
      CpuRelax();
      if (s->owner.load(std::memory_order_relaxed) == 0 && s->TryTake(self)) {
        s->count = count;
        return kTovKernelOk;
      }
    }
    bool free_state = false;
    int32_t result;
    {
      std::unique_lock<std::mutex> lock(s->guard);
      result = AcquireSlow(s, lock, self, timeout_us, &free_state);
    }
    if (free_state) delete s;
    if (result != kTovKernelOk) return result;
  }
  s->count = count;
  return kTovKernelOk;
}

}  // namespace

void KernelFailLwMutexCreation(int nth, int32_t code) { CreationFault().Arrange(nth, code); }

}  // namespace platform

using platform::KernelLog;
using platform::LwMutexState;

int32_t tovKernelCreateLwMutex(TovLwMutexWork* work, const char* name, uint32_t attr,
                               int32_t initial_count, const void* options) {
  if (work == nullptr || initial_count < 0) {
    KernelLog("tovKernelCreateLwMutex: no work area or a negative count");
    return kTovKernelErrorIllegalArg;
  }
  if (const int32_t fault = platform::CreationFault().Take(); fault != 0) return fault;
  auto state = std::make_unique<LwMutexState>();
  state->name = name != nullptr ? name : "";
  state->recursive = (attr & kTovLwMutexAttrRecursive) != 0;
  if (initial_count > 0) {
    // Created held by its creator, as the count says.
    if (!state->recursive && initial_count != 1) {
      KernelLog("tovKernelCreateLwMutex: count %d for non-recursive \"%s\"", initial_count,
                state->name.c_str());
      return kTovKernelErrorIllegalArg;
    }
    state->owner.store(platform::ThreadToken());
    state->count = initial_count;
  }
  platform::StoreState(work, state.release(), platform::kLwMutexSalt);
  return kTovKernelOk;
}

int32_t tovKernelLockLwMutex(TovLwMutexWork* work, int32_t count, uint32_t* timeout_us) {
  return platform::LockCommon(work, count, timeout_us, /*wait=*/true);
}

int32_t tovKernelTryLockLwMutex(TovLwMutexWork* work, int32_t count) {
  return platform::LockCommon(work, count, nullptr, /*wait=*/false);
}

int32_t tovKernelUnlockLwMutex(TovLwMutexWork* work, int32_t count) {
  LwMutexState* s = platform::MutexOf(work);
  if (s == nullptr) {
    KernelLog("unlock of a mutex that does not exist");
    return kTovKernelErrorIllegalId;
  }
  if (s->deleted.load()) return kTovKernelErrorDeleted;
  if (s->owner.load() != platform::ThreadToken()) {
    KernelLog("unlock of mutex \"%s\" by a thread that does not hold it", s->name.c_str());
    return kTovKernelErrorNotOwner;
  }
  if (count <= 0 || count > s->count) {
    KernelLog("unlock of mutex \"%s\" by %d with %d held", s->name.c_str(), count, s->count);
    return kTovKernelErrorIllegalArg;
  }
  s->count -= count;
  if (s->count == 0) s->Release();
  return kTovKernelOk;
}

int32_t tovKernelDeleteLwMutex(TovLwMutexWork* work) {
  LwMutexState* s = platform::MutexOf(work);
  if (s == nullptr) {
    KernelLog("delete of a mutex that does not exist");
    return kTovKernelErrorIllegalId;
  }
  bool free_state;
  {
    std::lock_guard<std::mutex> lock(s->guard);
    s->deleted.store(true);
    std::memset(work->opaque, 0, sizeof work->opaque);
    s->freed.notify_all();
    free_state = s->Unref();
  }
  if (free_state) delete s;
  return kTovKernelOk;
}
