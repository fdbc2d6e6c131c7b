#include "framework/runtime/timer/frame_timer.h"

#include <gtest/gtest.h>

#include "platform/clock/clock.h"
#include "platform/clock/clock_testing.h"
#include "platform/kernel/tov_kernel.h"

namespace qel {
namespace {

// Real microseconds that the scaled clock counts as the given scaled time.
uint32_t RealFor(double scaled_seconds) {
  return static_cast<uint32_t>(scaled_seconds * 1e6 * (1000.0 / 1001.0) + 0.5);
}

class FrameTimerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetVirtualClockForTesting(true);
    FrameTimer::ResetForTesting();
    // The first frame after start measures from zero: far more than 0.1 s.
    (void)tovThreadDelay(200000);
  }
  void TearDown() override { FrameTimer::ResetForTesting(); }

  // Frames of the given scaled length, each measured by one update.
  static void Frames(int count, double scaled_seconds) {
    for (int i = 0; i < count; ++i) {
      (void)tovThreadDelay(RealFor(scaled_seconds));
      FrameTimer::Update();
    }
  }
};

TEST_F(FrameTimerTest, ConstantsAndTheFirstFrame) {
  EXPECT_EQ(60.0f, FrameRate);
  EXPECT_EQ(0.016666668f, FramePeriod);
  EXPECT_EQ(1.0f, FrameStep());
  FrameTimer::Update();
  EXPECT_EQ(1.0f, FrameStep());
  EXPECT_EQ(FrameTimer::ScaledNow(), FrameTimer::GetFrameTime());
  EXPECT_EQ(0u, FrameTimer::GetPreviousFrameTime());
}

TEST_F(FrameTimerTest, TimeIsScaledByTheDisplayRate) {
  const uint64_t before = FrameTimer::ScaledNow();
  (void)tovThreadDelay(1000000);
  EXPECT_NEAR(1001000.0, static_cast<double>(FrameTimer::ScaledNow() - before), 1.0);
}

TEST_F(FrameTimerTest, SteadyFramesGiveAStepOfOne) {
  FrameTimer::Update();
  Frames(8, 1.0 / 60);
  EXPECT_EQ(1.0f, FrameStep());
  EXPECT_NEAR(1e6 / 60, static_cast<double>(FrameTimer::GetMeanInterval()), 2.0);
  EXPECT_NEAR(1e6 / 60,
              static_cast<double>(FrameTimer::GetFrameTime() - FrameTimer::GetPreviousFrameTime()),
              2.0);
}

TEST_F(FrameTimerTest, ALateFrameCountsAsATenthOfASecond) {
  FrameTimer::Update();
  Frames(8, 1.0 / 60);
  Frames(1, 0.5);
  // Five frames of 1/60 s and one clamped to 0.1 s: 10 x (5/60 + 0.1).
  EXPECT_NEAR(10.0f * (5.0f / 60 + 0.1f), FrameStep(), 1e-3f);
}

TEST_F(FrameTimerTest, FractionsNearWholeFramesAreRounded) {
  struct Case {
    const char* name;
    double frames;  // the six-frame mean the frames give
    float step;
  };
  const Case cases[] = {
      {"1.95 rounds up", 1.95, 2.0f},
      {"2.05 rounds down", 2.05, 2.0f},
      {"2.5 stays", 2.5, 2.5f},
      {"0.05 stays", 0.05, 0.05f},
      {"1.0 stays", 1.0, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FrameTimer::Update();
    Frames(7, c.frames / 60);
    EXPECT_NEAR(c.step, FrameStep(), 1e-3f);
    EXPECT_EQ(FrameStep(), FrameStepFactor());
  }
}

int g_display_waits = 0;
int32_t CountingWait(int32_t head) {
  EXPECT_EQ(0, head);
  ++g_display_waits;
  return 0;
}

TEST_F(FrameTimerTest, ThrottleWaitsOnlyWhenEnabledAndBehind) {
  FrameTimer::SetDisplayWait(&CountingWait);
  g_display_waits = 0;
  EXPECT_EQ(-1.0f, FrameTimer::GetThrottleFactor());
  // Frames whose work takes 10 of their 16.7 ms.
  for (int i = 0; i < 8; ++i) {
    (void)tovThreadDelay(RealFor(1.0 / 60 - 0.010));
    FrameTimer::Update();
    (void)tovThreadDelay(RealFor(0.010));
    FrameTimer::MeasureFrameWork();
  }
  EXPECT_NEAR(10000.0, static_cast<double>(FrameTimer::GetMeanWorkTime()), 2.0);
  EXPECT_EQ(0, g_display_waits);

  // 0.5 x 16.7 ms is below the 10 ms of work: wait.
  FrameTimer::SetThrottleFactor(0.5f);
  FrameTimer::Update();
  EXPECT_EQ(1, g_display_waits);
  // 0.9 x the mean interval (at least 12.7 ms now) is not.
  FrameTimer::SetThrottleFactor(0.9f);
  (void)tovThreadDelay(RealFor(1.0 / 60));
  FrameTimer::Update();
  EXPECT_EQ(1, g_display_waits);

  FrameTimer::WaitVblank();
  EXPECT_EQ(2, g_display_waits);
  FrameTimer::SetDisplayWait(nullptr);
  FrameTimer::WaitVblank();
  EXPECT_EQ(2, g_display_waits);
}

}  // namespace
}  // namespace qel
