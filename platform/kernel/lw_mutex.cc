// Lightweight mutexes, plain and recursive, on one futex word each (see
// lw_mutex_state.h).
#include <chrono>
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

void LwMutexState::ReleaseInRun() {
  VirtualScheduler& scheduler = VirtualScheduler::Get();
  std::unique_lock<std::mutex> lock = scheduler.LockForWake();
  // Read before the word goes free: a queued member holds a reference, so
  // the state lives on for the wake; without one it may not.
  const bool members_wait = !members.empty();
  const uint32_t was = word.exchange(kFree, std::memory_order_release);
  if (members_wait) scheduler.WakeOneLocked(members);
  lock.unlock();
  if (was == kHeldWithSleepers) FutexWake(&word, 1);
}

namespace {

// Marks the word "held, someone may sleep" unless it is free, which the
// caller then takes (with the same mark, as others may still sleep).
// Answers whether the wait is over: taken (*taken), or deleted.
bool Settle(LwMutexState* s, bool* taken) {
  uint32_t seen = s->word.load(std::memory_order_relaxed);
  for (;;) {
    if (seen == LwMutexState::kDeletedWord) return true;
    if (seen == LwMutexState::kHeldWithSleepers) return false;
    if (s->word.compare_exchange_weak(seen, LwMutexState::kHeldWithSleepers,
                                      std::memory_order_acquire, std::memory_order_relaxed)) {
      *taken = seen == LwMutexState::kFree;
      return *taken;
    }
  }
}

// A member's look at the word once it is queued, under the scheduler's lock.
struct SettleQueued final : VirtualScheduler::WaitPrepare {
  SettleQueued(LwMutexState* state, bool* taken_flag) : s(state), taken(taken_flag) {}
  bool Prepare() override { return !Settle(s, taken); }
  LwMutexState* s;
  bool* taken;
};

// The wait of a member of a scheduled run, queued through the scheduler:
// answers whether it is over (taken, or deleted) before the deadline.
bool WaitInRun(LwMutexState* s, uint64_t deadline, bool* taken) {
  for (;;) {
    if (Settle(s, taken)) return true;
    if (deadline != Clock::kNoDeadline && Clock::NowUs() >= deadline) return false;
    SettleQueued settle(s, taken);
    if (VirtualScheduler::Get().Wait(&s->members, deadline,
                                     {"a mutex", s->name.c_str(), WaitKind::kObject},
                                     settle) == VirtualScheduler::WaitEnd::kNotNeeded) {
      return true;
    }
  }
}

// The wait of any other thread, asleep on the word: the same answer. A
// timed wait sleeps in host time for what Clock::HostWaitUs gives.
bool SleepOnWord(LwMutexState* s, uint64_t deadline, bool* taken) {
  if (deadline == Clock::kNoDeadline) {
    while (!Settle(s, taken)) FutexWait(&s->word, LwMutexState::kHeldWithSleepers);
    return true;
  }
  if (Settle(s, taken)) return true;
  const uint64_t now = Clock::NowUs();
  const uint64_t host_us = Clock::HostWaitUs(deadline > now ? deadline - now : 0);
  const auto host_deadline = std::chrono::steady_clock::now() + std::chrono::microseconds(host_us);
  for (;;) {
    const auto left = host_deadline - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero()) break;
    FutexWait(&s->word, LwMutexState::kHeldWithSleepers,
              static_cast<uint64_t>(
                  std::chrono::duration_cast<std::chrono::microseconds>(left).count()) +
                  1);
    if (Settle(s, taken)) return true;
  }
  Clock::HostWaitTimedOut(deadline);
  return Settle(s, taken);
}

}  // namespace

int32_t AcquireLwMutex(LwMutexState* s, uintptr_t self, int32_t count, uint32_t* timeout_us) {
  const auto take = [s, self, count] {
    s->owner.store(self, std::memory_order_relaxed);
    s->count = count;
  };
  const bool member = VirtualScheduler::IsMember();
  // A short spin first, as long as spinning has lately paid off. A spinner
  // never sleeps, so it needs no reference beyond the caller's. (A member's
  // holder cannot run while it spins.)
  const int32_t limit = member ? 0 : s->spin_limit.load(std::memory_order_relaxed);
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
  if (!member && limit > LwMutexState::kMinSpins) {
    s->spin_limit.store(limit - limit / 8, std::memory_order_relaxed);
  }

  // A sleeper keeps the state alive, so that a delete can wake it.
  s->refs.fetch_add(1, std::memory_order_relaxed);
  const uint64_t start = Clock::NowUs();
  const uint64_t deadline = timeout_us != nullptr ? start + *timeout_us : Clock::kNoDeadline;
  bool taken = false;
  const bool done = member ? WaitInRun(s, deadline, &taken) : SleepOnWord(s, deadline, &taken);
  if (timeout_us != nullptr) {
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
  if (platform::VirtualScheduler::Active()) platform::VirtualScheduler::Get().WakeAll(s->members);
  if (s->Unref()) delete s;
  return kTovKernelOk;
}
