#include "sound/nuv/core/spin_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/clock/clock.h"

namespace nuv {
namespace {

TEST(SpinLockTest, BackOffLadder) {
  struct Case {
    uint32_t attempt;
    uint32_t sleep_us;
  };
  const Case cases[] = {{0, 0},    {16, 0},   {17, 100},  {32, 100},   {33, 199},
                        {64, 199}, {65, 500}, {128, 500}, {129, 1000}, {100000, 1000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attempt);
    EXPECT_EQ(c.sleep_us, AsSpinBackoffUs(c.attempt));
  }
}

TEST(SpinLockTest, LockTakesBitZeroAndLeavesTheOthers) {
  uint32_t word = 0xF0;
  EXPECT_EQ(1, AsSpinLock(&word));
  EXPECT_EQ(0xF1u, word);
  EXPECT_EQ(1, AsSpinUnlock(&word));
  EXPECT_EQ(0xF0u, word);
  EXPECT_EQ(0, AsSpinUnlock(&word));
  EXPECT_EQ(0xF0u, word);
}

TEST(SpinLockTest, BitsAndWholeWords) {
  uint32_t word = 0;
  AsLockBits(&word, 4);
  AsLockBits(&word, 1);
  EXPECT_EQ(5u, word);
  EXPECT_FALSE(AsUnlockBits(&word, 2));
  EXPECT_TRUE(AsUnlockBits(&word, 4));
  EXPECT_TRUE(AsUnlockBits(&word, 1));
  AsLockAll(&word);
  EXPECT_EQ(UINT32_MAX, word);
  AsUnlockAll(&word);
  EXPECT_EQ(0u, word);
  EXPECT_EQ(0u, AsSetBits(&word, 6));
  EXPECT_EQ(6u, AsTakeBits(&word));
  EXPECT_EQ(0u, word);
}

// The sum of the sleeps before attempt `attempts` at a held lock.
uint64_t LadderSum(uint32_t attempts) {
  uint64_t sum = 0;
  for (uint32_t a = 0; a < attempts; ++a) sum += AsSpinBackoffUs(a);
  return sum;
}

// A waiter at a held lock sleeps through the platform clock: under the
// virtual clock its sleeps advance the clock by exactly a sum of the ladder,
// the first sleep being 100 µs.
TEST(SpinLockTest, ContendedLockSleepsOnTheLadder) {
  ASSERT_TRUE(platform::Clock::IsVirtual());
  uint32_t word = 1;
  const uint64_t start = platform::Clock::NowUs();
  std::atomic<bool> acquired{false};
  std::thread waiter([&] {
    AsSpinLock(&word);
    acquired = true;
  });
  // Release once the waiter has slept past the 100 µs rungs.
  while (platform::Clock::NowUs() - start < 2000) std::this_thread::yield();
  AsSpinUnlock(&word);
  waiter.join();
  ASSERT_TRUE(acquired);
  const uint64_t slept = platform::Clock::NowUs() - start;
  bool on_ladder = false;
  for (uint32_t attempts = 0; attempts < 100000 && LadderSum(attempts) <= slept; ++attempts) {
    if (LadderSum(attempts) == slept) on_ladder = true;
  }
  EXPECT_TRUE(on_ladder) << slept;
  EXPECT_GE(slept, LadderSum(34));  // past the 100 µs rungs, into the 199 µs ones
  EXPECT_EQ(1u, word);
}

TEST(SpinLockTest, UseCounts) {
  int32_t count = 0;
  EXPECT_EQ(1, AsTryAddRef(&count));
  EXPECT_EQ(1, count);
  AsRelease(&count);
  EXPECT_TRUE(AsSwapCount(&count, 0, -1));
  EXPECT_EQ(0, AsTryAddRef(&count));
  EXPECT_EQ(-1, count);
  EXPECT_FALSE(AsSwapCount(&count, 0, -1));
}

}  // namespace
}  // namespace nuv
