// The lock a heap serialises its operations on. Internal to the heap.
//
// One 32-bit word: taking a free lock is one compare-and-swap (0 -> 1) and
// letting go of one that nobody sleeps on is one exchange (-> 0), both
// inline. A thread that finds the lock held spins a little, then marks the
// word 2 ("held, someone may sleep") and sleeps on it through the C++
// library's atomic wait (a futex on this host); whoever lets go of a word
// that says 2 wakes one sleeper, which takes the lock as 2 again. Heap
// operations hold it for a moment only, so most waits end in the spin. Not
// recursive: a thread must not take a lock it holds.
#pragma once

#include <atomic>
#include <cstdint>

namespace qel {

class HeapLock {
 public:
  HeapLock() = default;
  HeapLock(const HeapLock&) = delete;
  HeapLock& operator=(const HeapLock&) = delete;

  void Lock() {
    uint32_t expected = kFree;
    if (!word_.compare_exchange_strong(expected, kHeld, std::memory_order_acquire,
                                       std::memory_order_relaxed)) {
      LockSlow();
    }
  }
  void Unlock() {
    if (word_.exchange(kFree, std::memory_order_release) == kHeldWithSleepers) word_.notify_one();
  }

 private:
  static constexpr uint32_t kFree = 0;
  static constexpr uint32_t kHeld = 1;
  static constexpr uint32_t kHeldWithSleepers = 2;

  [[gnu::noinline]] void LockSlow();

  std::atomic<uint32_t> word_{kFree};
};

}  // namespace qel
