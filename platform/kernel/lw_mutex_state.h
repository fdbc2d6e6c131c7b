// What the kernel keeps for a lightweight mutex and its conditions; the
// caller's work area holds a pointer to it. Internal to the kernel.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "platform/clock/virtual_scheduler.h"

namespace platform {

// The state lives as long as anything refers to it: the work area (until
// delete), each thread blocked on it, and each condition bound to it. The
// last reference to go frees it, so a delete while threads wait wakes them
// with kTovKernelErrorDeleted instead of leaving them on freed memory.
//
// The lock itself is one 32-bit word, the futex word: taking a free mutex is
// one compare-and-swap (0 -> 1) and letting go of one that nobody sleeps on
// is one exchange (-> 0). A thread that finds the mutex held spins a little,
// then marks the word 2 ("held, and someone may sleep") and sleeps on it;
// whoever lets go of a word that says 2 wakes one sleeper, which takes the
// mutex as 2 again (others may still sleep). Delete sets the word to
// kDeletedWord and wakes every sleeper. Holders keep these locks for a
// moment only, so most waits end in the spin.
//
// In a scheduled virtual run (clock.h) the holder of a mutex that a member
// finds held is not running, so a member does not spin: it queues on
// `members` and waits through the scheduler, and a release wakes the first
// member queued as well as a sleeper on the word.
struct LwMutexState {
  static constexpr uint32_t kFree = 0;
  static constexpr uint32_t kHeld = 1;
  static constexpr uint32_t kHeldWithSleepers = 2;
  static constexpr uint32_t kDeletedWord = 3;

  // The word that waiters spin on has a cache line of its own, apart from
  // the fields that the holder and the spin tuning write.
  alignas(64) std::atomic<uint32_t> word{kFree};
  alignas(64) std::atomic<uintptr_t> owner{0};  // the holder's thread token; 0: nobody holds it
  int32_t count = 0;  // lock count of the owner (the owner's own field)
  // Beside the owner, as every unlock reads both: set once, by delete.
  std::atomic<bool> deleted{false};
  // How long a waiter spins before it sleeps: grows while spinning pays
  // off, shrinks while it does not.
  alignas(64) std::atomic<int32_t> spin_limit{kInitialSpins};
  bool recursive = false;
  std::atomic<int32_t> refs{1};
  std::string name;
  // Serialises the bound conditions' waiter lists with their waits, so that
  // a wait can let go of the mutex and start waiting in one step.
  std::mutex guard;
  // Members of a scheduled run waiting for the mutex (guarded by the
  // scheduler).
  VirtualScheduler::WaitList members;

  static constexpr int32_t kMinSpins = 16;
  static constexpr int32_t kInitialSpins = 100;
  static constexpr int32_t kMaxSpins = 1000;
  static constexpr int32_t kMaxBackoff = 32;

  // Drops one reference; answers true when the caller must delete the state
  // (after letting go of guard).
  bool Unref() { return refs.fetch_sub(1, std::memory_order_acq_rel) == 1; }

  // Takes the mutex when nobody holds it, with the plain held mark.
  bool TryTake() {
    uint32_t expected = kFree;
    return word.compare_exchange_strong(expected, kHeld, std::memory_order_acquire,
                                        std::memory_order_relaxed);
  }

  // Lets go of the mutex (the caller has cleared owner) and wakes one
  // sleeper when the word says there may be one. Nothing of the state is
  // read after the exchange but the word's address: once the word is free
  // another thread may take the mutex and delete it.
  void Release() {
    if (VirtualScheduler::Active()) {
      ReleaseInRun();
      return;
    }
    if (word.exchange(kFree, std::memory_order_release) == kHeldWithSleepers) WakeOne();
  }

  void WakeOne();
  // Release in a scheduled run: the members' list is read and woken under
  // the scheduler's lock, which a member takes to queue and look at the word.
  void ReleaseInRun();
};

inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

// Waits for a mutex that another thread holds and takes it for `self` with
// `count`: kTovKernelOk, kTovKernelErrorTimeout once *timeout_us has passed
// (never without a time-out), or kTovKernelErrorDeleted when the mutex is
// deleted meanwhile. *timeout_us receives the time that was left.
int32_t AcquireLwMutex(LwMutexState* s, uintptr_t self, int32_t count, uint32_t* timeout_us);

// A token for the calling thread, unique among live threads.
inline uintptr_t ThreadToken() {
  static thread_local const char token = 0;
  return reinterpret_cast<uintptr_t>(&token);
}

// A work area of either kind holds the state's address and a check word
// derived from it, so that a work area never created (or already deleted)
// is told apart from a live one.
template <typename Work, typename State>
void StoreState(Work* work, State* state, uint32_t salt) {
  std::memset(work->opaque, 0, sizeof work->opaque);
  const uintptr_t address = reinterpret_cast<uintptr_t>(state);
  const uint32_t check = static_cast<uint32_t>(address ^ (address >> 32)) ^ salt;
  std::memcpy(work->opaque, &address, sizeof address);
  std::memcpy(work->opaque + sizeof address, &check, sizeof check);
}

template <typename State, typename Work>
State* LoadState(const Work* work, uint32_t salt) {
  if (work == nullptr) return nullptr;
  uintptr_t address = 0;
  uint32_t check = 0;
  std::memcpy(&address, work->opaque, sizeof address);
  std::memcpy(&check, work->opaque + sizeof address, sizeof check);
  if (address == 0) return nullptr;
  if ((static_cast<uint32_t>(address ^ (address >> 32)) ^ salt) != check) return nullptr;
  return reinterpret_cast<State*>(address);
}

inline constexpr uint32_t kLwMutexSalt = 0x4C774D78;  // "LwMx"
inline constexpr uint32_t kLwCondSalt = 0x4C77436E;   // "LwCn"

}  // namespace platform
