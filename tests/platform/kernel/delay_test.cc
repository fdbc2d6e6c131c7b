#include <gtest/gtest.h>

#include <chrono>

#include "platform/kernel/tov_kernel.h"
#include "tests/platform/kernel/scoped_clock_mode.h"

namespace {

TEST(DelayTest, VirtualDelayAdvancesTheProcessClockAtOnce) {
  platform::ScopedClockMode mode(true);
  const uint64_t before = tovKernelQueryD();
  const auto real_before = std::chrono::steady_clock::now();
  EXPECT_EQ(kTovKernelOk, tovThreadDelay(30000000));
  EXPECT_EQ(30000000u, tovKernelQueryD() - before);
  EXPECT_LT(std::chrono::steady_clock::now() - real_before, std::chrono::seconds(5));
}

TEST(DelayTest, RealDelaySleepsAtLeastThatLong) {
  platform::ScopedClockMode mode(false);
  const uint64_t before = tovKernelQueryD();
  const auto real_before = std::chrono::steady_clock::now();
  EXPECT_EQ(kTovKernelOk, tovThreadDelay(3000));
  EXPECT_GE(std::chrono::steady_clock::now() - real_before, std::chrono::microseconds(3000));
  EXPECT_GE(tovKernelQueryD() - before, 3000u);
}

TEST(KernelQueryTest, Answers) {
  EXPECT_EQ(0, tovKernelQueryA(0));
  // Random: several draws are not all the same.
  const uint32_t first = tovKernelQueryE(4);
  bool differs = false;
  for (int i = 0; i < 8 && !differs; ++i) differs = tovKernelQueryE(4) != first;
  EXPECT_TRUE(differs);
}

}  // namespace
