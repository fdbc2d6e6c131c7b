// Lightweight mutexes, plain and recursive, on one futex word each (see
// lw_mutex_state.h).
#include <climits>
#include <memory>
#include <thread>

#include "platform/clock/clock.h"
#include "platform/kernel/futex.h"
#include "platform/kernel/kernel_internal.h"
#include "platform/kernel/kernel_testing.h"
#include "platform/kernel/lw_mutex_state.h"
#include "platform/kernel/tov_kernel.h"

namespace platform {

void LwMutexState::WakeOne() { FutexWake(&word, 1); }

int32_t AcquireLwMutex(LwMutexState* s, uintptr_t self, int32_t count, uint32_t* timeout_us) {
  const auto take = [s, self, count] {
    s->owner.store(self, std::memory_order_relaxed);
    s->count = count;
  };
  // A short spin first, as long as spinning has lately paid off. A spinner
  // never sleeps, so it needs no reference beyond the caller's.
  const int32_t limit = s->spin_limit.load(std::memory_order_relaxed);
  // The limit counts pauses. Between looks at the word the spinner backs
  // off longer and longer (up to kMaxBackoff pauses), so that a crowd of
  // spinners does not slow down the holder's own accesses to the word.
  int32_t backoff = 1;
  for (int32_t spun = 0; spun < limit; spun += backoff) {
    for (int32_t i = 0; i < backoff; ++i) CpuRelax();
    if (backoff < LwMutexState::kMaxBackoff) backoff *= 2;
    const uint32_t seen = s->word.load(std::memory_order_relaxed);
    if (seen == LwMutexState::kDeletedWord) return kTovKernelErrorDeleted;
    if (seen == LwMutexState::kFree && s->TryTake()) {
      if (limit < LwMutexState::kMaxSpins) {
        s->spin_limit.store(limit + limit / 8 + 1, std::memory_order_relaxed);
      }
      take();
      return kTovKernelOk;
    }
  }
  if (limit > LwMutexState::kMinSpins) {
    s->spin_limit.store(limit - limit / 8, std::memory_order_relaxed);
  }

  // Marks the word "held, someone may sleep" unless it is free, which the
  // caller then takes (with the same mark, as others may still sleep).
  // Answers whether the wait is over: taken, or deleted.
  bool taken = false;
  const auto settle = [s, &taken] {
    uint32_t seen = s->word.load(std::memory_order_relaxed);
    for (;;) {
      if (seen == LwMutexState::kDeletedWord) return true;
      if (seen == LwMutexState::kHeldWithSleepers) return false;
      if (s->word.compare_exchange_weak(seen, LwMutexState::kHeldWithSleepers,
                                        std::memory_order_acquire, std::memory_order_relaxed)) {
        taken = seen == LwMutexState::kFree;
        return taken;
      }
    }
  };
  // A sleeper keeps the state alive, so that a delete can wake it.
  s->refs.fetch_add(1, std::memory_order_relaxed);
  bool done = true;
  if (timeout_us == nullptr) {
    while (!settle()) FutexWait(&s->word, LwMutexState::kHeldWithSleepers);
  } else {
    const uint64_t start = Clock::NowUs();
    done = Clock::WaitForWith(*timeout_us, settle, [s](uint64_t real_us) {
      FutexWait(&s->word, LwMutexState::kHeldWithSleepers, real_us);
    });
    const uint64_t spent = Clock::NowUs() - start;
    *timeout_us = (!done || spent >= *timeout_us) ? 0 : static_cast<uint32_t>(*timeout_us - spent);
  }
  int32_t result = done ? kTovKernelErrorDeleted : kTovKernelErrorTimeout;
  if (taken && !s->deleted.load()) {
    take();
    result = kTovKernelOk;
  }
  if (s->Unref()) delete s;
  return result;
}

namespace {

ArrangedCreationFault& CreationFault() {
  static ArrangedCreationFault* const fault = new ArrangedCreationFault();
  return *fault;
}

LwMutexState* MutexOf(TovLwMutexWork* work) { return LoadState<LwMutexState>(work, kLwMutexSalt); }

int32_t LockCommon(TovLwMutexWork* work, int32_t count, uint32_t* timeout_us, bool wait) {
  LwMutexState* s = MutexOf(work);
  if (s == nullptr) {
    KernelLog("lock of a mutex that does not exist");
    return kTovKernelErrorIllegalId;
  }
  if (count != 1 && (count <= 0 || !s->recursive)) {
    if (s->deleted.load(std::memory_order_relaxed)) return kTovKernelErrorDeleted;
    KernelLog("lock of mutex \"%s\" with count %d refused", s->name.c_str(), count);
    return kTovKernelErrorIllegalArg;
  }
  const uintptr_t self = ThreadToken();
  // The common case first: a free mutex, one compare-and-swap. A deleted
  // one's word is never free.
  if (s->TryTake()) {
    s->owner.store(self, std::memory_order_relaxed);
    s->count = count;
    return kTovKernelOk;
  }
  if (s->deleted.load(std::memory_order_relaxed)) return kTovKernelErrorDeleted;
  if (s->owner.load(std::memory_order_relaxed) == self) {
    if (!s->recursive) {
      KernelLog("lock of non-recursive mutex \"%s\" by its holder refused", s->name.c_str());
      return kTovKernelErrorLockOwned;
    }
    if (s->count > INT32_MAX - count) return kTovKernelErrorIllegalArg;
    s->count += count;
    return kTovKernelOk;
  }
  if (!wait) return kTovKernelErrorTimeout;
  return AcquireLwMutex(s, self, count, timeout_us);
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
    state->word.store(LwMutexState::kHeld);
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
  if (s->owner.load(std::memory_order_relaxed) != platform::ThreadToken()) {
    if (s->deleted.load()) return kTovKernelErrorDeleted;
    KernelLog("unlock of mutex \"%s\" by a thread that does not hold it", s->name.c_str());
    return kTovKernelErrorNotOwner;
  }
  if (s->deleted.load(std::memory_order_relaxed)) return kTovKernelErrorDeleted;
  if (count <= 0 || count > s->count) {
    KernelLog("unlock of mutex \"%s\" by %d with %d held", s->name.c_str(), count, s->count);
    return kTovKernelErrorIllegalArg;
  }
  s->count -= count;
  if (s->count == 0) {
    s->owner.store(0, std::memory_order_relaxed);
    s->Release();
  }
  return kTovKernelOk;
}

int32_t tovKernelDeleteLwMutex(TovLwMutexWork* work) {
  LwMutexState* s = platform::MutexOf(work);
  if (s == nullptr) {
    KernelLog("delete of a mutex that does not exist");
    return kTovKernelErrorIllegalId;
  }
  {
    std::lock_guard<std::mutex> lock(s->guard);
    s->deleted.store(true);
    std::memset(work->opaque, 0, sizeof work->opaque);
  }
  // Never free again: spinners and sleepers see the mark and give up.
  s->word.store(LwMutexState::kDeletedWord);
  platform::FutexWake(&s->word, INT_MAX);
  if (s->Unref()) delete s;
  return kTovKernelOk;
}
