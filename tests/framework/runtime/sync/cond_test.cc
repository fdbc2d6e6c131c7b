/*
 * Checks Cond together with its Mutex: timed waits, waits without a limit, and waking one or all
 * waiters. Waiting threads loop on a plain flag that the mutex guards, and the main thread sets
 * that flag and signals while holding the same mutex.
 */
#include "framework/runtime/sync/cond.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/kernel/tov_kernel.h"

namespace qel {
namespace {

TEST(CondTest, ATimedWaitWithoutSignalTimesOut) {
  Mutex mutex("CondTestMutex");
  Cond cond(&mutex, "CondTestCond");
  mutex.Lock();
  const uint64_t start = tovKernelQueryD();
  // True means the time ran out. The 5 ms correspond to the 5000 clock units checked below; the
  // upper bound is loose to allow for a busy machine.
  EXPECT_TRUE(cond.Wait(5));
  const uint64_t waited = tovKernelQueryD() - start;
  mutex.Unlock();
  EXPECT_GE(waited, 5000u);
  EXPECT_LT(waited, 1000000u);
}

TEST(CondTest, AnUnlimitedWaitEndsWithTheSignal) {
  // Both 0 and -1 mean no limit.
  for (int32_t timeout : {0, -1}) {
    SCOPED_TRACE(timeout);
    Mutex mutex("CondTestMutex");
    Cond cond(&mutex, "CondTestCond");
    bool ready = false;
    std::atomic<bool> woke{false};
    std::thread waiter([&] {
      mutex.Lock();
      bool timed_out = false;
      while (!ready) timed_out |= cond.Wait(timeout);
      mutex.Unlock();
      EXPECT_FALSE(timed_out);
      woke = true;
    });
    // Gives the waiter time to block. Should it be late, its loop sees the flag and never waits.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(woke.load()) << "no time-out ends an unlimited wait";
    mutex.Lock();
    ready = true;
    cond.Signal();
    mutex.Unlock();
    waiter.join();
    EXPECT_TRUE(woke.load());
  }
}

TEST(CondTest, SignalAllWakesEveryWaiter) {
  Mutex mutex("CondTestMutex");
  Cond cond(&mutex, "CondTestCond", kLockPlainAttributes);
  bool go = false;
  std::atomic<int> done{0};
  std::thread waiters[3];
  for (std::thread& t : waiters) {
    t = std::thread([&] {
      mutex.Lock();
      while (!go) (void)cond.Wait(0);
      mutex.Unlock();
      ++done;
    });
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  mutex.Lock();
  go = true;
  // Waking just one waiter would leave the others blocked without a limit, and the joins below
  // would hang.
  cond.SignalAll();
  mutex.Unlock();
  for (std::thread& t : waiters) t.join();
  EXPECT_EQ(done.load(), 3);
}

}  // namespace
}  // namespace qel
