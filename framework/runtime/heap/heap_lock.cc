#include "framework/runtime/heap/heap_lock.h"

namespace qel {

void HeapLock::LockSlow() {
  constexpr int kSpins = 200;
  for (int i = 0; i < kSpins; ++i) {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
    if (word_.load(std::memory_order_relaxed) == kFree) {
      uint32_t expected = kFree;
      if (word_.compare_exchange_weak(expected, kHeld, std::memory_order_acquire,
                                      std::memory_order_relaxed)) {
        return;
      }
    }
  }
  // Marked as slept on: whoever lets go next wakes a sleeper, and the one
  // that takes the lock here keeps the mark, since others may still sleep.
  while (word_.exchange(kHeldWithSleepers, std::memory_order_acquire) != kFree) {
    word_.wait(kHeldWithSleepers, std::memory_order_relaxed);
  }
}

}  // namespace qel
