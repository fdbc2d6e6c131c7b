// The heap's own lock: one holder at a time, sleepers woken, under load.
#include "framework/runtime/heap/heap_lock.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "framework/runtime/sync/mutex.h"

namespace qel {
namespace {

// More threads than the test machine may run at once, and a holder that
// yields now and then: some waiters end their spin and sleep on the word.
TEST(HeapLockTest, OneHolderAtATimeAndEverySleeperWakes) {
  constexpr int kThreads = 8;
  constexpr int kRounds = 20000;
  HeapLock lock;
  long counter = 0;  // plain: only the lock keeps the increments whole
  int inside = 0;
  int overlaps = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < kRounds; ++i) {
        ScopedLock<HeapLock> hold(lock);
        if (++inside != 1) ++overlaps;
        ++counter;
        if (i % 1000 == 0) std::this_thread::yield();  // a holder that lets others queue
        --inside;
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(counter, long{kThreads} * kRounds);
  EXPECT_EQ(overlaps, 0);
}

}  // namespace
}  // namespace qel
