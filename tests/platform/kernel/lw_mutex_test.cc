#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/kernel/kernel_testing.h"
#include "platform/kernel/tov_kernel.h"

namespace {

class LwMutexTest : public testing::Test {
 protected:
  void Create(uint32_t attr) {
    ASSERT_EQ(kTovKernelOk, tovKernelCreateLwMutex(&work_, "Test", attr, 0, nullptr));
  }
  void TearDown() override {
    if (created_) {
      EXPECT_EQ(kTovKernelOk, tovKernelDeleteLwMutex(&work_));
    }
  }
  TovLwMutexWork work_{};
  bool created_ = true;
};

TEST_F(LwMutexTest, ExcludesOtherThreads) {
  Create(0x2000);
  int counter = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 2000; ++i) {
        ASSERT_EQ(kTovKernelOk, tovKernelLockLwMutex(&work_, 1, nullptr));
        const int seen = counter;
        counter = seen + 1;
        ASSERT_EQ(kTovKernelOk, tovKernelUnlockLwMutex(&work_, 1));
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(8000, counter);
}

TEST_F(LwMutexTest, RecursiveCountsItsHolder) {
  Create(0x2002);
  ASSERT_EQ(kTovKernelOk, tovKernelLockLwMutex(&work_, 1, nullptr));
  ASSERT_EQ(kTovKernelOk, tovKernelLockLwMutex(&work_, 2, nullptr));
  ASSERT_EQ(kTovKernelOk, tovKernelUnlockLwMutex(&work_, 2));
  // Still held once: another thread cannot take it.
  std::thread([&] {
    EXPECT_EQ(kTovKernelErrorTimeout, tovKernelTryLockLwMutex(&work_, 1));
  }).join();
  ASSERT_EQ(kTovKernelOk, tovKernelUnlockLwMutex(&work_, 1));
  std::thread([&] {
    EXPECT_EQ(kTovKernelOk, tovKernelTryLockLwMutex(&work_, 1));
    EXPECT_EQ(kTovKernelOk, tovKernelUnlockLwMutex(&work_, 1));
  }).join();
  // Fully released: nobody holds it any more.
  EXPECT_EQ(kTovKernelErrorNotOwner, tovKernelUnlockLwMutex(&work_, 1));
}

TEST_F(LwMutexTest, PlainMutexRefusesItsHolderInsteadOfHanging) {
  Create(0x2000);
  ASSERT_EQ(kTovKernelOk, tovKernelLockLwMutex(&work_, 1, nullptr));
  EXPECT_EQ(kTovKernelErrorLockOwned, tovKernelLockLwMutex(&work_, 1, nullptr));
  EXPECT_EQ(kTovKernelErrorIllegalArg, tovKernelUnlockLwMutex(&work_, 2));
  EXPECT_EQ(kTovKernelOk, tovKernelUnlockLwMutex(&work_, 1));
}

TEST_F(LwMutexTest, UnlockByNonOwnerIsRefused) {
  Create(0x2000);
  EXPECT_EQ(kTovKernelErrorNotOwner, tovKernelUnlockLwMutex(&work_, 1));
  ASSERT_EQ(kTovKernelOk, tovKernelLockLwMutex(&work_, 1, nullptr));
  std::thread([&] {
    EXPECT_EQ(kTovKernelErrorNotOwner, tovKernelUnlockLwMutex(&work_, 1));
  }).join();
  EXPECT_EQ(kTovKernelOk, tovKernelUnlockLwMutex(&work_, 1));
}

TEST_F(LwMutexTest, LockTimesOutWhileHeldElsewhere) {
  Create(0x2000);
  ASSERT_EQ(kTovKernelOk, tovKernelLockLwMutex(&work_, 1, nullptr));
  std::thread([&] {
    uint32_t timeout = 1000;
    EXPECT_EQ(kTovKernelErrorTimeout, tovKernelLockLwMutex(&work_, 1, &timeout));
    EXPECT_EQ(0u, timeout);
  }).join();
  EXPECT_EQ(kTovKernelOk, tovKernelUnlockLwMutex(&work_, 1));
  uint32_t timeout = 1000;
  EXPECT_EQ(kTovKernelOk, tovKernelLockLwMutex(&work_, 1, &timeout));
  EXPECT_EQ(kTovKernelOk, tovKernelUnlockLwMutex(&work_, 1));
}

TEST_F(LwMutexTest, WaiterGetsTheMutexWhenReleased) {
  Create(0x2000);
  ASSERT_EQ(kTovKernelOk, tovKernelLockLwMutex(&work_, 1, nullptr));
  std::atomic<bool> got{false};
  std::thread waiter([&] {
    EXPECT_EQ(kTovKernelOk, tovKernelLockLwMutex(&work_, 1, nullptr));
    got = true;
    EXPECT_EQ(kTovKernelOk, tovKernelUnlockLwMutex(&work_, 1));
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_FALSE(got);
  EXPECT_EQ(kTovKernelOk, tovKernelUnlockLwMutex(&work_, 1));
  waiter.join();
  EXPECT_TRUE(got);
}

TEST_F(LwMutexTest, CreatedHeldByInitialCount) {
  ASSERT_EQ(kTovKernelOk, tovKernelCreateLwMutex(&work_, "Held", 0x2, 2, nullptr));
  std::thread([&] {
    EXPECT_EQ(kTovKernelErrorTimeout, tovKernelTryLockLwMutex(&work_, 1));
  }).join();
  EXPECT_EQ(kTovKernelOk, tovKernelUnlockLwMutex(&work_, 2));
  EXPECT_EQ(kTovKernelErrorNotOwner, tovKernelUnlockLwMutex(&work_, 1));
}

TEST_F(LwMutexTest, DeleteWakesWaiters) {
  created_ = false;
  // A waiter that reaches its lock only after the delete finds no mutex
  // (illegal id) instead of being woken; a loaded machine can delay it past
  // any pause, so the scenario is repeated until a waiter was really asleep.
  bool woken_by_delete = false;
  for (int attempt = 0; attempt < 50 && !woken_by_delete; ++attempt) {
    Create(0x2000);
    ASSERT_EQ(kTovKernelOk, tovKernelLockLwMutex(&work_, 1, nullptr));
    int32_t waiter_result = kTovKernelOk;
    std::thread waiter([&] { waiter_result = tovKernelLockLwMutex(&work_, 1, nullptr); });
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(kTovKernelOk, tovKernelDeleteLwMutex(&work_));
    waiter.join();
    if (waiter_result != kTovKernelErrorIllegalId) {
      EXPECT_EQ(kTovKernelErrorDeleted, waiter_result);
      woken_by_delete = true;
    }
  }
  EXPECT_TRUE(woken_by_delete);
}

TEST(LwMutexIdTest, WorkAreasNeverCreatedOrDeletedAnswerIllegalId) {
  TovLwMutexWork work{};
  EXPECT_EQ(kTovKernelErrorIllegalId, tovKernelLockLwMutex(&work, 1, nullptr));
  EXPECT_EQ(kTovKernelErrorIllegalId, tovKernelUnlockLwMutex(&work, 1));
  EXPECT_EQ(kTovKernelErrorIllegalId, tovKernelDeleteLwMutex(&work));
  ASSERT_EQ(kTovKernelOk, tovKernelCreateLwMutex(&work, "Once", 0, 0, nullptr));
  ASSERT_EQ(kTovKernelOk, tovKernelDeleteLwMutex(&work));
  EXPECT_EQ(kTovKernelErrorIllegalId, tovKernelLockLwMutex(&work, 1, nullptr));
  EXPECT_EQ(kTovKernelErrorIllegalId, tovKernelDeleteLwMutex(&work));
  EXPECT_EQ(kTovKernelErrorIllegalArg, tovKernelCreateLwMutex(nullptr, "None", 0, 0, nullptr));
}

TEST(LwMutexFaultTest, TheArrangedCreationFailsWithItsCodeAndOnlyThatOne) {
  constexpr int32_t kCode = static_cast<int32_t>(0x80020002);
  TovLwMutexWork works[3] = {};
  platform::KernelFailLwMutexCreation(2, kCode);
  EXPECT_EQ(kTovKernelOk, tovKernelCreateLwMutex(&works[0], "Fault1", 0, 0, nullptr));
  EXPECT_EQ(kCode, tovKernelCreateLwMutex(&works[1], "Fault2", 0, 0, nullptr));
  EXPECT_EQ(kTovKernelErrorIllegalId, tovKernelLockLwMutex(&works[1], 1, nullptr));
  EXPECT_EQ(kTovKernelOk, tovKernelCreateLwMutex(&works[2], "Fault3", 0, 0, nullptr));
  platform::KernelFailLwMutexCreation(1, kCode);
  platform::KernelFailLwMutexCreation(0, kCode);  // cancelled
  EXPECT_EQ(kTovKernelOk, tovKernelCreateLwMutex(&works[1], "Fault4", 0, 0, nullptr));
  for (TovLwMutexWork& work : works) EXPECT_EQ(kTovKernelOk, tovKernelDeleteLwMutex(&work));
}

}  // namespace
