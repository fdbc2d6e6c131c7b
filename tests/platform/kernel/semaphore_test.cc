#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/kernel/tov_kernel.h"

namespace {

TEST(SemaphoreTest, CountsAndMaximum) {
  const int32_t id = tovKernelCreateSema("TovTestSema", 0x2000, 1, 3, nullptr);
  ASSERT_GT(id, 0);
  EXPECT_EQ(kTovKernelOk, tovKernelWaitSema(id, 1, nullptr));
  uint32_t timeout = 1000;
  EXPECT_EQ(kTovKernelErrorTimeout, tovKernelWaitSema(id, 1, &timeout));
  EXPECT_EQ(kTovKernelOk, tovKernelSignalSema(id, 3));
  EXPECT_EQ(kTovKernelErrorIllegalArg, tovKernelSignalSema(id, 1));  // over the maximum
  EXPECT_EQ(kTovKernelOk, tovKernelWaitSema(id, 2, nullptr));
  EXPECT_EQ(kTovKernelErrorIllegalArg, tovKernelWaitSema(id, 4, nullptr));  // never satisfiable
  EXPECT_EQ(kTovKernelErrorIllegalArg, tovKernelWaitSema(id, 0, nullptr));
  EXPECT_EQ(kTovKernelOk, tovKernelWaitSema(id, 1, nullptr));
  EXPECT_EQ(kTovKernelOk, tovKernelDeleteSema(id));
  EXPECT_EQ(kTovKernelErrorIllegalId, tovKernelWaitSema(id, 1, nullptr));
  EXPECT_EQ(kTovKernelErrorIllegalId, tovKernelSignalSema(id, 1));
  EXPECT_EQ(kTovKernelErrorIllegalId, tovKernelDeleteSema(id));
}

TEST(SemaphoreTest, CreationIsChecked) {
  struct Case {
    const char* name;
    int32_t initial, max;
  };
  for (const Case& c : {Case{"negative start", -1, 1}, Case{"start over maximum", 3, 2},
                        Case{"no maximum", 0, 0}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(kTovKernelErrorIllegalArg,
              tovKernelCreateSema("TovBad", 0, c.initial, c.max, nullptr));
  }
}

TEST(SemaphoreTest, SignalWakesAWaiter) {
  const int32_t id = tovKernelCreateSema("TovTestSemaWake", 0x2000, 0, 1, nullptr);
  ASSERT_GT(id, 0);
  std::atomic<bool> done{false};
  std::thread waiter([&] {
    EXPECT_EQ(kTovKernelOk, tovKernelWaitSema(id, 1, nullptr));
    done = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_FALSE(done);
  EXPECT_EQ(kTovKernelOk, tovKernelSignalSema(id, 1));
  waiter.join();
  EXPECT_TRUE(done);
  EXPECT_EQ(kTovKernelOk, tovKernelDeleteSema(id));
}

TEST(SemaphoreTest, DeleteWakesWaiters) {
  const int32_t id = tovKernelCreateSema("TovTestSemaGone", 0, 0, 1, nullptr);
  std::atomic<bool> started{false};
  std::thread waiter([&] {
    started = true;
    EXPECT_EQ(kTovKernelErrorDeleted, tovKernelWaitSema(id, 1, nullptr));
  });
  while (!started) std::this_thread::yield();
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(kTovKernelOk, tovKernelDeleteSema(id));
  waiter.join();
}

}  // namespace
