#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/clock/clock.h"
#include "platform/kernel/tov_kernel.h"
#include "tests/platform/kernel/scoped_clock_mode.h"

namespace {

class LwCondTest : public testing::Test {
 protected:
  void SetUp() override { Create(0x2000); }
  void Create(uint32_t mutex_attr) {
    ASSERT_EQ(kTovKernelOk, tovKernelCreateLwMutex(&mutex_, "CondMutex", mutex_attr, 0, nullptr));
    ASSERT_EQ(kTovKernelOk, tovKernelCreateLwCond(&cond_, "Cond", 0x2000, &mutex_, nullptr));
  }
  void Destroy() {
    EXPECT_EQ(kTovKernelOk, tovKernelDeleteLwCond(&cond_));
    EXPECT_EQ(kTovKernelOk, tovKernelDeleteLwMutex(&mutex_));
  }
  void TearDown() override { Destroy(); }

  TovLwMutexWork mutex_{};
  TovLwCondWork cond_{};
};

TEST_F(LwCondTest, TimeOutAnswersTheTimeoutCodeOnBothClocks) {
  for (const bool is_virtual : {true, false}) {
    SCOPED_TRACE(is_virtual ? "virtual clock" : "real clock");
    platform::ScopedClockMode mode(is_virtual);
    ASSERT_EQ(kTovKernelOk, tovKernelLockLwMutex(&mutex_, 1, nullptr));
    const uint64_t before = platform::Clock::NowUs();
    const auto real_before = std::chrono::steady_clock::now();
    uint32_t timeout = 5000;
    EXPECT_EQ(static_cast<int32_t>(0x80028005), tovKernelWaitLwCond(&cond_, &timeout));
    EXPECT_GE(platform::Clock::NowUs() - before, 5000u);
    if (!is_virtual) {
      EXPECT_GE(std::chrono::steady_clock::now() - real_before, std::chrono::milliseconds(5));
    }
    // The mutex is held again after the time-out.
    std::thread([&] {
      EXPECT_EQ(kTovKernelErrorTimeout, tovKernelTryLockLwMutex(&mutex_, 1));
    }).join();
    EXPECT_EQ(kTovKernelOk, tovKernelUnlockLwMutex(&mutex_, 1));
  }
}

TEST_F(LwCondTest, SignalWakesAWaiter) {
  bool ready = false;
  std::thread waiter([&] {
    ASSERT_EQ(kTovKernelOk, tovKernelLockLwMutex(&mutex_, 1, nullptr));
    while (!ready) ASSERT_EQ(kTovKernelOk, tovKernelWaitLwCond(&cond_, nullptr));
    EXPECT_EQ(kTovKernelOk, tovKernelUnlockLwMutex(&mutex_, 1));
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_EQ(kTovKernelOk, tovKernelLockLwMutex(&mutex_, 1, nullptr));
  ready = true;
  EXPECT_EQ(kTovKernelOk, tovKernelSignalLwCond(&cond_));
  EXPECT_EQ(kTovKernelOk, tovKernelUnlockLwMutex(&mutex_, 1));
  waiter.join();
}

TEST_F(LwCondTest, SignalAllWakesEveryWaiter) {
  int generation = 0;
  std::atomic<int> woken{0};
  std::atomic<int> waiting{0};
  std::vector<std::thread> waiters;
  for (int i = 0; i < 3; ++i) {
    waiters.emplace_back([&] {
      ASSERT_EQ(kTovKernelOk, tovKernelLockLwMutex(&mutex_, 1, nullptr));
      ++waiting;
      while (generation == 0) ASSERT_EQ(kTovKernelOk, tovKernelWaitLwCond(&cond_, nullptr));
      ++woken;
      EXPECT_EQ(kTovKernelOk, tovKernelUnlockLwMutex(&mutex_, 1));
    });
  }
  while (waiting < 3) std::this_thread::yield();
  ASSERT_EQ(kTovKernelOk, tovKernelLockLwMutex(&mutex_, 1, nullptr));
  generation = 1;
  EXPECT_EQ(kTovKernelOk, tovKernelSignalLwCondAll(&cond_));
  EXPECT_EQ(kTovKernelOk, tovKernelUnlockLwMutex(&mutex_, 1));
  for (auto& t : waiters) t.join();
  EXPECT_EQ(3, woken);
}

TEST_F(LwCondTest, WaitReleasesARecursiveMutexFullyAndRestoresItsCount) {
  Destroy();
  Create(0x2002);
  ASSERT_EQ(kTovKernelOk, tovKernelLockLwMutex(&mutex_, 1, nullptr));
  ASSERT_EQ(kTovKernelOk, tovKernelLockLwMutex(&mutex_, 2, nullptr));
  bool signalled = false;
  std::thread signaller([&] {
    // Only possible when the waiter let go of all three counts.
    ASSERT_EQ(kTovKernelOk, tovKernelLockLwMutex(&mutex_, 1, nullptr));
    signalled = true;
    EXPECT_EQ(kTovKernelOk, tovKernelSignalLwCond(&cond_));
    EXPECT_EQ(kTovKernelOk, tovKernelUnlockLwMutex(&mutex_, 1));
  });
  while (!signalled) ASSERT_EQ(kTovKernelOk, tovKernelWaitLwCond(&cond_, nullptr));
  signaller.join();
  // Held three times again: two unlocks leave it held, the third frees it.
  ASSERT_EQ(kTovKernelOk, tovKernelUnlockLwMutex(&mutex_, 2));
  std::thread([&] {
    EXPECT_EQ(kTovKernelErrorTimeout, tovKernelTryLockLwMutex(&mutex_, 1));
  }).join();
  ASSERT_EQ(kTovKernelOk, tovKernelUnlockLwMutex(&mutex_, 1));
  EXPECT_EQ(kTovKernelErrorNotOwner, tovKernelUnlockLwMutex(&mutex_, 1));
}

TEST_F(LwCondTest, WaitWithoutHoldingTheMutexIsRefused) {
  EXPECT_EQ(kTovKernelErrorNotOwner, tovKernelWaitLwCond(&cond_, nullptr));
}

TEST_F(LwCondTest, DeleteWakesWaitersWithTheMutexHeldAgain) {
  std::atomic<bool> waiting{false};
  std::thread waiter([&] {
    ASSERT_EQ(kTovKernelOk, tovKernelLockLwMutex(&mutex_, 1, nullptr));
    waiting = true;
    EXPECT_EQ(kTovKernelErrorDeleted, tovKernelWaitLwCond(&cond_, nullptr));
    EXPECT_EQ(kTovKernelOk, tovKernelUnlockLwMutex(&mutex_, 1));
  });
  while (!waiting) std::this_thread::yield();
  ASSERT_EQ(kTovKernelOk, tovKernelLockLwMutex(&mutex_, 1, nullptr));  // the waiter is waiting
  EXPECT_EQ(kTovKernelOk, tovKernelDeleteLwCond(&cond_));
  EXPECT_EQ(kTovKernelOk, tovKernelUnlockLwMutex(&mutex_, 1));
  waiter.join();
  EXPECT_EQ(kTovKernelErrorIllegalId, tovKernelSignalLwCond(&cond_));
  ASSERT_EQ(kTovKernelOk, tovKernelCreateLwCond(&cond_, "Again", 0, &mutex_, nullptr));
}

TEST(LwCondIdTest, UnknownWorkAreasAnswerIllegalId) {
  TovLwCondWork cond{};
  TovLwMutexWork mutex{};
  EXPECT_EQ(kTovKernelErrorIllegalId, tovKernelCreateLwCond(&cond, "NoMutex", 0, &mutex, nullptr));
  EXPECT_EQ(kTovKernelErrorIllegalId, tovKernelWaitLwCond(&cond, nullptr));
  EXPECT_EQ(kTovKernelErrorIllegalId, tovKernelSignalLwCondAll(&cond));
  EXPECT_EQ(kTovKernelErrorIllegalId, tovKernelDeleteLwCond(&cond));
}

TEST(LwCondLifetimeTest, MutexDeletedBeforeItsConditionStaysValidForTheCondition) {
  TovLwMutexWork mutex{};
  TovLwCondWork cond{};
  ASSERT_EQ(kTovKernelOk, tovKernelCreateLwMutex(&mutex, "First", 0, 0, nullptr));
  ASSERT_EQ(kTovKernelOk, tovKernelCreateLwCond(&cond, "Second", 0, &mutex, nullptr));
  EXPECT_EQ(kTovKernelOk, tovKernelDeleteLwMutex(&mutex));
  EXPECT_EQ(kTovKernelOk, tovKernelSignalLwCond(&cond));
  EXPECT_EQ(kTovKernelErrorDeleted, tovKernelWaitLwCond(&cond, nullptr));
  EXPECT_EQ(kTovKernelOk, tovKernelDeleteLwCond(&cond));
}

}  // namespace
