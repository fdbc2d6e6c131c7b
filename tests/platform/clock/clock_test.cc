/*
 * Checks the platform clock in both modes: the virtual one moves only by the delays asked of it,
 * the real one follows the host. The mode is shared by the whole process, so each test chooses its
 * own first and the fixture puts the virtual clock back. The last test runs the wait queue's timed
 * wait on both clocks.
 */
#include "platform/clock/clock.h"
#include "platform/clock/clock_testing.h"
#include "platform/clock/wait_queue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {

class ClockTest : public testing::Test {
 protected:
  void TearDown() override { platform::SetVirtualClockForTesting(true); }
};

TEST_F(ClockTest, VirtualDelayAdvancesExactly) {
  platform::SetVirtualClockForTesting(true);
  ASSERT_TRUE(platform::Clock::IsVirtual());
  const uint64_t before = platform::Clock::NowUs();
  const auto real_before = std::chrono::steady_clock::now();
  platform::Clock::Delay(30000000);
  EXPECT_EQ(30000000u, platform::Clock::NowUs() - before);
  // Thirty virtual seconds must pass without really sleeping; five real seconds leave room for a
  // slow machine.
  EXPECT_LT(std::chrono::steady_clock::now() - real_before, std::chrono::seconds(5));
}

TEST_F(ClockTest, VirtualClockStandsStillWithoutDelays) {
  platform::SetVirtualClockForTesting(true);
  const uint64_t before = platform::Clock::NowUs();
  // This sleep goes past the platform's clock, so virtual time must not notice it.
  std::this_thread::sleep_for(std::chrono::milliseconds(3));
  EXPECT_EQ(before, platform::Clock::NowUs());
}

TEST_F(ClockTest, VirtualClockAddsUpDelaysFromManyThreads) {
  platform::SetVirtualClockForTesting(true);
  const uint64_t before = platform::Clock::NowUs();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([] {
      for (int i = 0; i < 1000; ++i) platform::Clock::Delay(10);
    });
  }
  for (auto& t : threads) t.join();
  // 4 threads x 1000 delays x 10 us. An update lost between threads would leave the sum short.
  EXPECT_EQ(40000u, platform::Clock::NowUs() - before);
}

TEST_F(ClockTest, VirtualWallClockStartsAtTheFixedDate) {
  platform::SetVirtualClockForTesting(true);
  // 2026-01-01 00:00:00 UTC plus the virtual process time.
  EXPECT_EQ(1767225600ull * 1000000ull + platform::Clock::NowUs(), platform::Clock::WallUs());
}

TEST_F(ClockTest, RealClockIsMonotonicAndTracksSleeping) {
  platform::SetVirtualClockForTesting(false);
  ASSERT_FALSE(platform::Clock::IsVirtual());
  const uint64_t before = platform::Clock::NowUs();
  platform::Clock::Delay(2000);
  const uint64_t after = platform::Clock::NowUs();
  EXPECT_GE(after - before, 2000u);
  // The wall time is read before the host's, so the unsigned difference below does not wrap while
  // the host's clock runs forward.
  const uint64_t wall = platform::Clock::WallUs();
  const uint64_t host =
      static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                std::chrono::system_clock::now().time_since_epoch())
                                .count());
  EXPECT_LT(host - wall, 1000000u);
}

TEST_F(ClockTest, WaitQueueWaitForOnBothClocks) {
  for (const bool is_virtual : {true, false}) {
    SCOPED_TRACE(is_virtual ? "virtual" : "real");
    platform::SetVirtualClockForTesting(is_virtual);
    std::mutex mutex;
    platform::WaitQueue queue;
    bool flag = false;
    // Held from here on except inside WaitFor, so the setter can change the flag only while this
    // thread waits.
    std::unique_lock<std::mutex> lock(mutex);
    const uint64_t before = platform::Clock::NowUs();
    EXPECT_FALSE(queue.WaitFor(lock, 4000, {"a test flag"}, [&] { return flag; }));
    // Readings are whole microseconds, so a real wait may read one short.
    EXPECT_GE(platform::Clock::NowUs() - before, 3999u);

    std::thread setter([&] {
      std::lock_guard<std::mutex> inner(mutex);
      flag = true;
      queue.NotifyAll();
    });
    // On the free virtual clock a wait gives the setter only a short real
    // moment before it advances the clock and answers false; a loaded machine
    // may not run the setter that soon, so a virtual waiter asks again, as
    // callers do.
    bool woken = queue.WaitFor(lock, 60000000, {"a test flag"}, [&] { return flag; });
    for (int attempt = 0; is_virtual && !woken && attempt < 1000; ++attempt) {
      woken = queue.WaitFor(lock, 60000000, {"a test flag"}, [&] { return flag; });
    }
    EXPECT_TRUE(woken);
    // Unlocked before the join: if no wait saw the flag, the setter may still need the mutex, and
    // joining with it held would never end.
    lock.unlock();
    setter.join();
  }
}

}  // namespace
