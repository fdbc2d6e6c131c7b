/*
 * Checks that RwLock admits readers together, keeps a writer out until the last reader leaves, and
 * lets a writer in alone. Threads report through atomics, and Pause() gives a blocked thread the
 * chance to get in wrongly before the test looks.
 */
#include "framework/runtime/sync/rw_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace qel {
namespace {

void Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }

TEST(RwLockTest, ReadersHoldTheLockTogether) {
  RwLock lock("TestRwLock");
  lock.ReadLock();
  std::atomic<bool> second_reader_in{false};
  std::thread reader([&] {
    lock.ReadLock();
    second_reader_in = true;
    lock.ReadUnlock();
  });
  // Joins while this thread still holds its read lock, so the test would hang if readers excluded
  // each other.
  reader.join();
  EXPECT_TRUE(second_reader_in.load());
  lock.ReadUnlock();
}

TEST(RwLockTest, AWriterWaitsForTheLastReader) {
  RwLock lock("TestRwLock");
  lock.ReadLock();
  lock.ReadLock();  // two readers (a reader may be any thread)
  std::atomic<bool> writing{false};
  std::thread writer([&] {
    lock.WriteLock();
    writing = true;
    lock.WriteUnlock();
  });
  Pause();
  EXPECT_FALSE(writing.load());
  lock.ReadUnlock();
  Pause();
  EXPECT_FALSE(writing.load()) << "one reader is left";
  lock.ReadUnlock();
  writer.join();
  EXPECT_TRUE(writing.load());
}

TEST(RwLockTest, AWriterExcludesReadersAndWriters) {
  RwLock lock("TestRwLock");
  lock.WriteLock();
  std::atomic<int> entered{0};
  std::thread reader([&] {
    lock.ReadLock();
    ++entered;
    lock.ReadUnlock();
  });
  std::thread writer([&] {
    lock.WriteLock();
    ++entered;
    lock.WriteUnlock();
  });
  Pause();
  // Neither thread may have entered yet; both get through, in either order, once the writer
  // unlocks.
  EXPECT_EQ(entered.load(), 0);
  lock.WriteUnlock();
  reader.join();
  writer.join();
  EXPECT_EQ(entered.load(), 2);
}

TEST(RwLockTest, WritersSeeConsistentStateUnderLoad) {
  RwLock lock("TestRwLock");
  int a = 0;
  int b = 0;
  std::atomic<int> torn{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 300; ++i) {
        // Over 300 rounds each thread writes 100 times whatever its offset t, so four threads make
        // the 400 writes checked at the end.
        if ((i + t) % 3 == 0) {
          lock.WriteLock();
          ++a;
          ++b;
          lock.WriteUnlock();
        } else {
          lock.ReadLock();
          // A reader let in between the two increments would see different values.
          if (a != b) ++torn;
          lock.ReadUnlock();
        }
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(torn.load(), 0);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a, 400);
}

}  // namespace
}  // namespace qel
