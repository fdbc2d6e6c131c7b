#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/kernel/tov_kernel.h"

namespace {

class EventFlagTest : public testing::Test {
 protected:
  void SetUp() override {
    id_ = tovKernelCreateEventFlag("TovTestEvf", 0x1000, 0, nullptr);
    ASSERT_GT(id_, 0);
  }
  void TearDown() override {
    if (id_ > 0) {
      EXPECT_EQ(kTovKernelOk, tovThreadDeleteEventFlag(id_));
    }
  }
  uint32_t Poll(uint32_t bits, uint32_t mode, int32_t* result) {
    uint32_t out = 0xDEAD;
    *result = tovThreadPollEventFlag(id_, bits, mode, &out);
    return out;
  }
  int32_t id_ = 0;
};

TEST_F(EventFlagTest, PollByMode) {
  struct Case {
    const char* name;
    uint32_t initial, bits, mode;
    int32_t result;
    uint32_t left;
  };
  const Case cases[] = {
      {"and, all set", 0x7, 0x3, kTovEventWaitAnd, kTovKernelOk, 0x7},
      {"and, one missing", 0x1, 0x3, kTovEventWaitAnd, kTovKernelErrorTimeout, 0x1},
      {"or, one set", 0x2, 0x3, kTovEventWaitOr, kTovKernelOk, 0x2},
      {"or, none set", 0x4, 0x3, kTovEventWaitOr, kTovKernelErrorTimeout, 0x4},
      {"and + clear all", 0x7, 0x3, kTovEventWaitClearAll, kTovKernelOk, 0x0},
      {"and + clear pattern", 0x7, 0x3, kTovEventWaitClearPattern, kTovKernelOk, 0x4},
      {"or + clear pattern", 0x6, 0x3, kTovEventWaitOr | kTovEventWaitClearPattern, kTovKernelOk,
       0x4},
      {"clear pattern, not all set", 0x5, 0x3, kTovEventWaitClearPattern, kTovKernelErrorTimeout,
       0x5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(kTovKernelOk, tovThreadClearEventFlag(id_, 0));
    ASSERT_EQ(kTovKernelOk, tovThreadSetEventFlag(id_, c.initial));
    int32_t result = 0;
    EXPECT_EQ(c.initial, Poll(c.bits, c.mode, &result));
    EXPECT_EQ(c.result, result);
    EXPECT_EQ(c.left, Poll(0xFFFFFFFF, kTovEventWaitOr, &result));
  }
}

TEST_F(EventFlagTest, ClearKeepsOnlyTheGivenBits) {
  ASSERT_EQ(kTovKernelOk, tovThreadSetEventFlag(id_, 0xF0F));
  ASSERT_EQ(kTovKernelOk, tovThreadClearEventFlag(id_, 0x0FF));
  int32_t result = 0;
  EXPECT_EQ(0x00Fu, Poll(0xFFFFFFFF, kTovEventWaitOr, &result));
}

TEST_F(EventFlagTest, ClearPatternWaitWakesOnlyWhenBothBitsAreSetAndConsumesThem) {
  std::atomic<int> wakes{0};
  std::thread waiter([&] {
    for (int round = 0; round < 2; ++round) {
      uint32_t out = 0;
      ASSERT_EQ(kTovKernelOk,
                tovKernelWaitEventFlag(id_, 0x3, kTovEventWaitClearPattern, &out, nullptr));
      EXPECT_EQ(0x3u, out & 0x3);
      ++wakes;
    }
  });
  ASSERT_EQ(kTovKernelOk, tovThreadSetEventFlag(id_, 0x1));
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(0, wakes);
  ASSERT_EQ(kTovKernelOk, tovThreadSetEventFlag(id_, 0x6));
  while (wakes < 1) std::this_thread::yield();
  // The wake consumed 1 and 2 but left 4; the next wait sleeps again.
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(1, wakes);
  int32_t result = 0;
  EXPECT_EQ(0x4u, Poll(0xFFFFFFFF, kTovEventWaitOr, &result));
  ASSERT_EQ(kTovKernelOk, tovThreadSetEventFlag(id_, 0x3));
  waiter.join();
  EXPECT_EQ(2, wakes);
}

TEST_F(EventFlagTest, EachOfSeveralWaitersIsWokenByItsOwnBits) {
  std::vector<std::thread> waiters;
  std::atomic<uint32_t> woken{0};
  for (uint32_t bit : {0x1u, 0x2u, 0x4u}) {
    waiters.emplace_back([&, bit] {
      ASSERT_EQ(kTovKernelOk,
                tovKernelWaitEventFlag(id_, bit, kTovEventWaitClearPattern, nullptr, nullptr));
      woken |= bit;
    });
  }
  ASSERT_EQ(kTovKernelOk, tovThreadSetEventFlag(id_, 0x5));
  while (woken != 0x5) std::this_thread::yield();
  ASSERT_EQ(kTovKernelOk, tovThreadSetEventFlag(id_, 0x2));
  for (auto& t : waiters) t.join();
  EXPECT_EQ(0x7u, woken.load());
}

TEST_F(EventFlagTest, ConsumingWaitersShareOnePatternOneAtATime) {
  // The gate of a read-write lock: two threads wait for the same bit and
  // consume it; one setting lets exactly one through.
  std::atomic<int> through{0};
  std::vector<std::thread> waiters;
  for (int i = 0; i < 2; ++i) {
    waiters.emplace_back([&] {
      ASSERT_EQ(kTovKernelOk,
                tovKernelWaitEventFlag(id_, 0x2, kTovEventWaitClearPattern, nullptr, nullptr));
      ++through;
    });
  }
  ASSERT_EQ(kTovKernelOk, tovThreadSetEventFlag(id_, 0x2));
  while (through < 1) std::this_thread::yield();
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(1, through);
  ASSERT_EQ(kTovKernelOk, tovThreadSetEventFlag(id_, 0x2));
  for (auto& t : waiters) t.join();
  EXPECT_EQ(2, through);
}

TEST_F(EventFlagTest, TimedWaitAnswersTheTimeout) {
  uint32_t timeout = 10000;
  uint32_t out = 0;
  EXPECT_EQ(kTovKernelErrorTimeout,
            tovKernelWaitEventFlag(id_, 0x1, kTovEventWaitAnd, &out, &timeout));
  EXPECT_EQ(0u, timeout);
}

TEST_F(EventFlagTest, DeleteWakesWaiters) {
  std::atomic<bool> started{false};
  std::thread waiter([&] {
    started = true;
    EXPECT_EQ(kTovKernelErrorDeleted,
              tovKernelWaitEventFlag(id_, 0x1, kTovEventWaitAnd, nullptr, nullptr));
  });
  while (!started) std::this_thread::yield();
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(kTovKernelOk, tovThreadDeleteEventFlag(id_));
  waiter.join();
  EXPECT_EQ(kTovKernelErrorIllegalId, tovThreadSetEventFlag(id_, 1));
  id_ = 0;
}

TEST_F(EventFlagTest, BadArgumentsAndIds) {
  int32_t result = 0;
  Poll(0, kTovEventWaitAnd, &result);
  EXPECT_EQ(kTovKernelErrorIllegalArg, result);
  Poll(1, 0x8, &result);
  EXPECT_EQ(kTovKernelErrorIllegalArg, result);
  Poll(1, kTovEventWaitClearAll | kTovEventWaitClearPattern, &result);
  EXPECT_EQ(kTovKernelErrorIllegalArg, result);
  for (const int32_t id : {-5, 0, 999999}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(kTovKernelErrorIllegalId, tovThreadSetEventFlag(id, 1));
    EXPECT_EQ(kTovKernelErrorIllegalId, tovThreadClearEventFlag(id, 1));
    EXPECT_EQ(kTovKernelErrorIllegalId, tovThreadPollEventFlag(id, 1, 0, nullptr));
    EXPECT_EQ(kTovKernelErrorIllegalId, tovKernelWaitEventFlag(id, 1, 0, nullptr, nullptr));
    EXPECT_EQ(kTovKernelErrorIllegalId, tovThreadDeleteEventFlag(id));
  }
}

// A read-write lock built on one event flag the way the framework builds it:
// bit 1 set while no reader holds the lock, bit 2 set while the gate is free.
// Every wait waits for all its bits and consumes them.
class FlagRwLock {
 public:
  explicit FlagRwLock(int32_t flag) : flag_(flag) {}
  void ReadLock() {
    Wait(0x2);
    if (++readers_ == 1) {
      EXPECT_EQ(kTovKernelOk, tovThreadClearEventFlag(flag_, ~0x1u));
    }
    Set(0x2);
  }
  void ReadUnlock() {
    Wait(0x2);
    if (readers_-- == 1) Set(0x1);
    Set(0x2);
  }
  void WriteLock() {
    Wait(0x3);
    Set(0x1);
  }
  void WriteUnlock() { Set(0x2); }

 private:
  void Wait(uint32_t bits) {
    ASSERT_EQ(kTovKernelOk,
              tovKernelWaitEventFlag(flag_, bits, kTovEventWaitClearPattern, nullptr, nullptr));
  }
  void Set(uint32_t bits) { ASSERT_EQ(kTovKernelOk, tovThreadSetEventFlag(flag_, bits)); }
  int32_t flag_;
  int readers_ = 0;  // changed only by the holder of the gate
};

TEST(EventFlagRwLockTest, WritersExcludeReadersAndEachOther) {
  const int32_t flag = tovKernelCreateEventFlag("TovTestRwLock", 0x1000, 0x3, nullptr);
  ASSERT_GT(flag, 0);
  FlagRwLock lock(flag);
  std::atomic<int> active_readers{0};
  std::atomic<int> active_writers{0};
  std::atomic<bool> violated{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < 6; ++t) {
    const bool writer = t < 2;
    threads.emplace_back([&, writer] {
      for (int i = 0; i < 300; ++i) {
        if (writer) {
          lock.WriteLock();
          if (++active_writers != 1 || active_readers != 0) violated = true;
          --active_writers;
          lock.WriteUnlock();
        } else {
          lock.ReadLock();
          ++active_readers;
          if (active_writers != 0) violated = true;
          --active_readers;
          lock.ReadUnlock();
        }
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_FALSE(violated);
  uint32_t out = 0;
  EXPECT_EQ(kTovKernelOk, tovThreadPollEventFlag(flag, 0x3, kTovEventWaitAnd, &out));
  EXPECT_EQ(0x3u, out);
  EXPECT_EQ(kTovKernelOk, tovThreadDeleteEventFlag(flag));
}

}  // namespace
