/*
 * Checks that Semaphore blocks once its initial unit is taken and that each Signal lets one Wait
 * through.
 */
#include "framework/runtime/sync/semaphore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace qel {
namespace {

TEST(SemaphoreTest, AWaiterProceedsForEachSignal) {
  Semaphore semaphore("TestSemaphore", 1, 4);
  // Without this, the waiter would pass once before any signal.
  semaphore.Wait();  // the initial unit
  std::atomic<int> passed{0};
  std::thread waiter([&] {
    for (int i = 0; i < 2; ++i) {
      semaphore.Wait();
      ++passed;
    }
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(passed.load(), 0);
  semaphore.Signal();
  semaphore.Signal();
  waiter.join();
  EXPECT_EQ(passed.load(), 2);
}

}  // namespace
}  // namespace qel
