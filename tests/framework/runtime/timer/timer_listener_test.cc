/*
 * Drives a timer listener by hand, one frame per Update call, and checks when its two hooks run
 * and what the call answers. A counting subclass records the hooks, and the fixture fixes the
 * frame step at 1 so that progress is a plain count of frames. That step is shared state of
 * FrameTimer, so it is reset after each test.
 */
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/runtime/timer/timer_listener.h"

#include <gtest/gtest.h>

#include <memory>

#include "framework/runtime/timer/easing.h"
#include "framework/runtime/timer/frame_timer.h"

namespace qel {
namespace {

class CountingListener : public TimerListener {
 public:
  using TimerListener::TimerListener;
  void OnUpdate(uintptr_t a, uintptr_t b) override { ++updates; }
  void OnEnd(uintptr_t a, uintptr_t b) override { ++ends; }
  int updates = 0;
  int ends = 0;
};

std::unique_ptr<Timer> MakeTimer(uint32_t mode, float ms) {
  auto timer = UniqueForTest<Timer>();
  timer->Init(kCurveLinear, mode, kTimerRepeatForever, nullptr, ms);
  return timer;
}

class TimerListenerTest : public ::testing::Test {
 protected:
  void SetUp() override { FrameTimer::SetFrameStepForTesting(1.0f); }
  void TearDown() override { FrameTimer::ResetForTesting(); }
};

TEST_F(TimerListenerTest, WithoutATimerNothingHappens) {
  CountingListener listener;
  EXPECT_EQ(0.0f, listener.Update(1, 2));
  EXPECT_EQ(0, listener.updates);
  listener.Rewind();
}

// At 50 ms a run is three frames, so the once timer is over on passes 3, 4 and 5 and counts three
// ends. The endless loop also completes a run on pass 3, but another run follows and OnEnd stays
// silent.
TEST_F(TimerListenerTest, EndHookFollowsTheTimersEnd) {
  struct Case {
    const char* name;
    uint32_t mode;
    bool hold;
    int ends_after_five;
  };
  const Case cases[] = {
      {"once: ends on the third pass and every pass after", kTimerModeOnce, false, 3},
      {"loop forever: never", kTimerModeLoop, false, 0},
      {"held: every pass", kTimerModeLoop, true, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CountingListener listener(MakeTimer(c.mode, 50.0f));
    // Held is set before the first pass, so both hooks run five times although the timer itself
    // does not advance.
    if (c.hold) listener.timer()->SetState(kTimerStateHeld);
    for (int i = 0; i < 5; ++i) listener.Update(0, 0);
    EXPECT_EQ(5, listener.updates);
    EXPECT_EQ(c.ends_after_five, listener.ends);
  }
}

TEST_F(TimerListenerTest, UpdateAnswersTheProgress) {
  CountingListener listener(MakeTimer(kTimerModeOnce, 100.0f));  // six frames
  EXPECT_NEAR(1 / 6.0f, listener.Update(0, 0), 1e-5f);
  EXPECT_NEAR(2 / 6.0f, listener.Update(0, 0), 1e-5f);
  listener.Rewind();
  EXPECT_EQ(kTimerStateIdle, listener.timer()->GetState());
  EXPECT_NEAR(1 / 6.0f, listener.Update(0, 0), 1e-5f);
  EXPECT_TRUE(listener.timer()->IsStarted());
}

TEST_F(TimerListenerTest, FinishRestartsAnEndedTimerFromItsStart) {
  CountingListener listener(MakeTimer(kTimerModeOnce, 50.0f));  // three frames
  for (int i = 0; i < 4; ++i) listener.Update(0, 0);
  ASSERT_EQ(kTimerStateEnded, listener.timer()->GetState());
  // On a timer that has already ended, Finish leaves it idle at zero, so the next Update is frame
  // 1 of 3 again.
  listener.Finish();
  EXPECT_EQ(kTimerStateIdle, listener.timer()->GetState());
  EXPECT_EQ(0.0f, listener.timer()->elapsed());
  EXPECT_EQ(0.0f, listener.timer()->value());
  EXPECT_NEAR(1 / 3.0f, listener.Update(0, 0), 1e-5f);
  EXPECT_TRUE(listener.timer()->IsStarted());
  EXPECT_EQ(kTimerStateRunning, listener.timer()->GetState());
}

}  // namespace
}  // namespace qel
