/*
 * Checks mutual exclusion for Mutex and RecursiveMutex, and whether the holder may lock again.
 * OtherThreadCanTake probes the state of a lock from a second thread, because an attempt by the
 * holder would not show what others see.
 */
#include "framework/runtime/sync/mutex.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace qel {
namespace {

// Another thread's attempt to take the lock: true when it got it (and gave
// it back).
template <typename Lock>
bool OtherThreadCanTake(Lock& lock) {
  bool taken = false;
  std::thread other([&] {
    taken = tovKernelTryLockLwMutex(lock.Work(), 1) == kTovKernelOk;
    if (taken) (void)tovKernelUnlockLwMutex(lock.Work(), 1);
  });
  other.join();
  return taken;
}

TEST(MutexTest, ExcludesOtherThreads) {
  Mutex mutex("TestMutex");
  int counter = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 2000; ++i) {
        ScopedLock<Mutex> lock(mutex);
        // The counter is not atomic, so the total of 4 times 2000 is reached dependably only if
        // the lock excludes the other threads.
        ++counter;
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(counter, 8000);
  mutex.Lock();
  EXPECT_FALSE(OtherThreadCanTake(mutex));
  mutex.Unlock();
  EXPECT_TRUE(OtherThreadCanTake(mutex));
}

TEST(MutexTest, IsNotRecursive) {
  for (uint32_t flags : {0u, kLockPlainAttributes}) {
    SCOPED_TRACE(flags);
    Mutex mutex("PlainMutex", flags);
    mutex.Lock();
    // Uses a try, since a plain Lock by the holder could block the test forever.
    EXPECT_EQ(tovKernelTryLockLwMutex(mutex.Work(), 1), kTovKernelErrorLockOwned);
    mutex.Unlock();
  }
}

TEST(RecursiveMutexTest, MayBeRelockedByItsHolder) {
  for (uint32_t flags : {0u, kLockPlainAttributes}) {
    SCOPED_TRACE(flags);
    RecursiveMutex mutex("TestRecursiveMutex", flags);
    mutex.Lock();
    mutex.Lock();
    mutex.Unlock();
    // Two locks need two unlocks; the first one must not release it.
    EXPECT_FALSE(OtherThreadCanTake(mutex)) << "still held once";
    mutex.Unlock();
    EXPECT_TRUE(OtherThreadCanTake(mutex));
  }
}

}  // namespace
}  // namespace qel
