/*
 * Steps multi-buffer text surfaces through their frames with Tick() and checks which buffer is
 * current after each call. Time comes from a virtual clock that only the sleeps move, so durations
 * can be tested to the millisecond. The first Tick() only starts the current frame's time, and a
 * later one moves on by at most one frame once the duration has passed.
 */
#include "framework/drawobj/text/animated_text_surface.h"

#include <gtest/gtest.h>

#include "framework/drawobj/text/text_animation_clock.h"
#include "framework/drawobj/text/text_result.h"
#include "framework/graphics/surface/surface_pool.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/runtime/memory/ref_counted.h"
#include "framework/runtime/thread/sleep.h"
#include "platform/clock/clock.h"
#include "tests/framework/drawobj/text/text_test_support.h"

namespace qel {
namespace {

// The animation clock runs on the platform clock, which the tests run
// virtual: SleepMs moves it by exactly that much.
class AnimatedTextSurfaceTest : public qel_test::TextCacheTest {
 protected:
  // The exact waits below hold only on the virtual clock, so the test stops here on a real one.
  // The reset gives every test the same starting time, which the wrap test relies on.
  void SetUp() override {
    ASSERT_TRUE(platform::Clock::IsVirtual());
    ResetTextAnimationClockForTesting();
  }
  RefPtr<AnimatedTextSurface> Make(int32_t buffers) {
    return RefPtr<AnimatedTextSurface>(
        NewForTest<AnimatedTextSurface>(cache_->pool(), 8, 8, pixel_format::kIndex8, buffers, 0));
  }
};

TEST_F(AnimatedTextSurfaceTest, FramesSwitchAfterTheirDurationsOneAtATime) {
  auto surface = Make(3);
  ASSERT_EQ(kTextOk, surface->SetFrameDuration(0, 100.0f));
  ASSERT_EQ(kTextOk, surface->SetFrameDuration(1, 100.0f));
  ASSERT_EQ(kTextOk, surface->SetFrameDuration(2, 200.0f));
  struct Step {
    uint32_t wait_ms;  // before the draw
    int16_t frame;     // shown after it
  };
  // A switch restarts the time at the moment of the draw. That is why the final draw, with no
  // wait, stays on frame 1: the rest of the 5000 ms pause is not carried over.
  const Step steps[] = {
      {0, 0},              // the first draw only starts frame 0's time
      {99, 0},   {1, 1},   // frame 0 lasted 100 ms
      {100, 2},            // frame 1 lasted 100 ms
      {150, 2},  {50, 0},  // frame 2 lasted 200 ms
      {5000, 1},           // a long pause moves only one frame on
      {0, 1},
  };
  int step_number = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(step_number++);
    if (step.wait_ms > 0) SleepMs(step.wait_ms);
    EXPECT_EQ(kTextOk, surface->Tick());
    EXPECT_EQ(step.frame, surface->GetCurrentBuffer());
  }
}

// Frame 0 keeps its unset duration of zero, so the second draw leaves it though no time has
// passed. Frame 1 then holds, as its 1000 ms have not begun to run out.
TEST_F(AnimatedTextSurfaceTest, AFrameOfDurationZeroIsShownForOneDraw) {
  auto surface = Make(2);
  ASSERT_EQ(kTextOk, surface->SetFrameDuration(1, 1000.0f));
  EXPECT_EQ(kTextOk, surface->Tick());
  EXPECT_EQ(0, surface->GetCurrentBuffer());
  EXPECT_EQ(kTextOk, surface->Tick());
  EXPECT_EQ(1, surface->GetCurrentBuffer());
  EXPECT_EQ(kTextOk, surface->Tick());
  EXPECT_EQ(1, surface->GetCurrentBuffer());
}

TEST_F(AnimatedTextSurfaceTest, TheClockWrapsEverySixtySeconds) {
  auto surface = Make(2);
  ASSERT_EQ(kTextOk, surface->SetFrameDuration(0, 500.0f));
  SleepMs(59800);
  EXPECT_EQ(kTextOk, surface->Tick());  // starts at clock 59800
  EXPECT_FLOAT_EQ(59800.0f, surface->last_switch());
  SleepMs(300);                         // the clock wraps to 0 at this reading
  EXPECT_EQ(kTextOk, surface->Tick());  // 0 - (59800 - 60000) = 200 ms: not yet
  EXPECT_EQ(0, surface->GetCurrentBuffer());
  EXPECT_FLOAT_EQ(-200.0f, surface->last_switch());
  // The clock now reads 300, and 300 - (-200) = 500 ms reaches the duration exactly, which is
  // enough to switch.
  SleepMs(300);
  EXPECT_EQ(kTextOk, surface->Tick());
  EXPECT_EQ(1, surface->GetCurrentBuffer());
  EXPECT_LT(TextAnimationClockMs(), 1000.0f);
}

TEST_F(AnimatedTextSurfaceTest, DurationsOutsideTheBuffersAreRefused) {
  auto surface = Make(2);
  struct Case {
    int32_t frame;
    int32_t expected;
  };
  // With two buffers the valid frames are 0 and 1, so 2 is the first index past the end.
  for (const Case& c : {Case{-1, kTextErrorBadArgument}, Case{2, kTextErrorBadArgument},
                        Case{1000, kTextErrorBadArgument}, Case{0, kTextOk}, Case{1, kTextOk}}) {
    SCOPED_TRACE(c.frame);
    EXPECT_EQ(c.expected, surface->SetFrameDuration(c.frame, 10.0f));
  }
}

// A surface with one buffer accepts Tick() and stays on buffer 0, so a caller need not tell still
// and animated surfaces apart.
TEST_F(AnimatedTextSurfaceTest, AStillSurfaceTicksToNoEffect) {
  RefPtr<TextSurface> surface(
      NewForTest<TextSurface>(cache_->pool(), 8, 8, pixel_format::kIndex4, 1, 1));
  EXPECT_EQ(kTextOk, surface->Tick());
  EXPECT_EQ(0, surface->GetCurrentBuffer());
  EXPECT_EQ(1, surface->IsTinted());
}

}  // namespace
}  // namespace qel
