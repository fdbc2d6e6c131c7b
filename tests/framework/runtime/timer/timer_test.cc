/*
 * Checks how a timer turns milliseconds into whole frames and then steps through its states, modes
 * and repeat count. Each test configures a timer with Init, calls Evaluate once per simulated
 * frame and reads back state, value and elapsed time. The state turns to ended on the evaluation
 * that completes a run, and a timer with runs left starts the next one on the following
 * evaluation. The frame step is global to FrameTimer, so the fixture sets it to 1 before a test
 * and resets it afterwards.
 */
#include "framework/runtime/timer/timer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/runtime/timer/easing.h"
#include "framework/runtime/timer/frame_timer.h"

namespace qel {
namespace {

class TimerTest : public ::testing::Test {
 protected:
  void SetUp() override { FrameTimer::SetFrameStepForTesting(1.0f); }
  void TearDown() override { FrameTimer::ResetForTesting(); }
};

// State, mode and value after each evaluation.
struct Step {
  uint32_t state;
  uint32_t mode;
  float value;
};

// Samples after each evaluation, so steps[i] describes the timer after frame i + 1.
std::vector<Step> EvaluateTimes(Timer& timer, int evaluations) {
  std::vector<Step> steps;
  for (int i = 0; i < evaluations; ++i) {
    timer.Evaluate();
    steps.push_back({timer.GetState(), timer.GetMode(), timer.value()});
  }
  return steps;
}

TEST_F(TimerTest, ZeroDurationIsInstantAndLastsOneFrame) {
  Timer timer;
  EXPECT_EQ(0u, timer.Init(kCurveLinear, kTimerModeOnce, kTimerRepeatForever, nullptr, 0.0f));
  EXPECT_TRUE(timer.IsInstant());
  // One frame of 1/60 s, shortened by the factor 0.99999899. Being slightly shorter than the step
  // lets a single Evaluate reach the end despite float rounding.
  EXPECT_NEAR(0.01666665f, timer.duration(), 1e-8f);
  EXPECT_FLOAT_EQ(1.0f / timer.duration(), timer.inverse_duration());
  EXPECT_EQ(kTimerStateIdle, timer.GetState());
  timer.Evaluate();
  EXPECT_EQ(kTimerStateEnded, timer.GetState());
  EXPECT_EQ(1.0f, timer.value());

  Timer negative;
  negative.Init(kCurveLinear, kTimerModeOnce, -1, nullptr, -5.0f);
  EXPECT_TRUE(negative.IsInstant());
  EXPECT_EQ(timer.duration(), negative.duration());
}

// The frame count is ms * 60 / 1000 made whole, with a minimum of one: 16 ms is 0.96 and gives 1,
// 34 ms is 2.04 and gives 2. NaN falls back to one frame, and 1e30 ms stays a finite 6e28 frames.
TEST_F(TimerTest, DurationsAreWholeFramesAndNeverOverflow) {
  struct Case {
    float ms;
    float frames;
  };
  const Case cases[] = {{250, 15}, {16, 1}, {17, 1}, {34, 2}, {1000, 60},
                        {std::nanf(""), 1}, {1e30f, 6e28f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ms);
    Timer timer;
    timer.Init(kCurveLinear, kTimerModeOnce, -1, nullptr, c.ms);
    EXPECT_FLOAT_EQ(c.frames * FramePeriod * 0.99999899f, timer.duration());
    // A 16 ms timer has the same duration as a zero one, so only the instant flag tells them
    // apart.
    EXPECT_FALSE(timer.IsInstant());
  }
}

TEST_F(TimerTest, QuarterSecondEndsOnTheFifteenthFrame) {
  Timer timer;
  timer.Init(kCurveLinear, kTimerModeOnce, kTimerRepeatForever, nullptr, 250.0f);
  for (int frame = 1; frame <= 15; ++frame) {
    SCOPED_TRACE(frame);
    const float progress = timer.Evaluate();
    EXPECT_NEAR(frame / 15.0f, progress, 1e-5f);
    // The started bit marks the first frame of a run only, which lets a caller react once to the
    // start.
    EXPECT_EQ(frame == 1, timer.IsStarted());
    if (frame < 15) {
      EXPECT_EQ(kTimerStateRunning, timer.GetState());
      EXPECT_NEAR(frame / 15.0f, timer.value(), 1e-5f);
    }
  }
  // On the last frame value and elapsed are set exactly to 1 and to the duration, which is why
  // these checks need no tolerance.
  EXPECT_EQ(kTimerStateEnded, timer.GetState());
  EXPECT_EQ(1.0f, timer.value());
  EXPECT_EQ(timer.duration(), timer.elapsed());

  // Later evaluations keep it at the end; the progress lies beyond 1.
  const float progress = timer.Evaluate();
  EXPECT_GT(progress, 1.0f);
  EXPECT_EQ(kTimerStateEnded, timer.GetState());
  EXPECT_EQ(1.0f, timer.value());
  EXPECT_EQ(timer.duration(), timer.elapsed());
}

// With a step of 2 each evaluation counts as two frames. Seven of them cover 14 of the 15 frames,
// and the eighth passes the end.
TEST_F(TimerTest, FrameStepScalesTheAdvance) {
  FrameTimer::SetFrameStepForTesting(2.0f);
  Timer timer;
  timer.Init(kCurveLinear, kTimerModeOnce, -1, nullptr, 250.0f);
  for (int i = 0; i < 7; ++i) timer.Evaluate();
  EXPECT_EQ(kTimerStateRunning, timer.GetState());
  timer.Evaluate();
  EXPECT_EQ(kTimerStateEnded, timer.GetState());
}

// Each leg uses up one repeat, and the mode changes on the same evaluation that ends the leg: step
// 3 reads ended but already has the backward mode. When the count reaches 0 the mode drops to
// once, so later evaluations rest at 0.
TEST_F(TimerTest, PingPongWithTwoRepeatsRunsForwardThenBack) {
  Timer timer;
  timer.Init(kCurveLinear, kTimerModePingPong, 2, nullptr, 50.0f);  // three frames a leg
  const std::vector<Step> steps = EvaluateTimes(timer, 8);
  const Step expected[] = {
      {kTimerStateRunning, kTimerModePingPong, 1 / 3.0f},
      {kTimerStateRunning, kTimerModePingPong, 2 / 3.0f},
      {kTimerStateEnded, kTimerModePingPongBack, 1.0f},
      {kTimerStateRunning, kTimerModePingPongBack, 2 / 3.0f},
      {kTimerStateRunning, kTimerModePingPongBack, 1 / 3.0f},
      {kTimerStateEnded, kTimerModeOnce, 0.0f},
      // It rests where its last leg ended, at the start.
      {kTimerStateEnded, kTimerModeOnce, 0.0f},
      {kTimerStateEnded, kTimerModeOnce, 0.0f},
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(expected[i].state, steps[i].state);
    EXPECT_EQ(expected[i].mode, steps[i].mode);
    EXPECT_NEAR(expected[i].value, steps[i].value, 1e-5f);
  }
  EXPECT_EQ(0, timer.GetRepeat());
  EXPECT_EQ(0.0f, timer.elapsed());
}

// Three evaluations make one run. The fourth begins the next run at 1/3 rather than at 0, so no
// frame is lost between runs, and the endless repeat value is not counted down.
TEST_F(TimerTest, LoopForeverRestartsThroughIdleWithTheStartedBit) {
  Timer timer;
  timer.Init(kCurveLinear, kTimerModeLoop, kTimerRepeatForever, nullptr, 50.0f);
  for (int run = 0; run < 5; ++run) {
    SCOPED_TRACE(run);
    timer.Evaluate();
    EXPECT_TRUE(timer.IsStarted());
    EXPECT_EQ(kTimerStateRunning, timer.GetState());
    EXPECT_NEAR(1 / 3.0f, timer.value(), 1e-5f);
    timer.Evaluate();
    EXPECT_FALSE(timer.IsStarted());
    timer.Evaluate();
    EXPECT_EQ(kTimerStateEnded, timer.GetState());
    EXPECT_EQ(kTimerModeLoop, timer.GetMode());
    EXPECT_EQ(kTimerRepeatForever, timer.GetRepeat());
  }
}

// Only the low byte of the repeat count is kept, so 0x102 counts as 2. A loop with repeat 0 still
// runs once, and once mode ignores the count.
TEST_F(TimerTest, RepeatCountsRuns) {
  struct Case {
    const char* name;
    uint32_t mode;
    int32_t repeat;
    int runs;
  };
  const Case cases[] = {
      {"loop, repeat 0", kTimerModeLoop, 0, 1},  {"loop, repeat 1", kTimerModeLoop, 1, 1},
      {"loop, repeat 3", kTimerModeLoop, 3, 3},  {"once, repeat 5", kTimerModeOnce, 5, 1},
      {"ping-pong, repeat 1", kTimerModePingPong, 1, 1},
      {"ping-pong, repeat 3", kTimerModePingPong, 3, 3},
      {"repeat byte 0x102 is 2", kTimerModeLoop, 0x102, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Timer timer;
    timer.Init(kCurveLinear, c.mode, c.repeat, nullptr, 50.0f);
    // A run ends on the evaluation at which the state turns to ended.
    int runs = 0;
    uint32_t previous_state = kTimerStateIdle;
    // The longest case needs 3 runs of 3 frames, so 60 evaluations leave ample time for a surplus
    // run to show up.
    for (int i = 0; i < 60; ++i) {
      timer.Evaluate();
      if (timer.GetState() == kTimerStateEnded && previous_state != kTimerStateEnded) ++runs;
      previous_state = timer.GetState();
    }
    EXPECT_EQ(c.runs, runs);
    // Whatever mode it began with, a timer that has used up its runs is left in once mode.
    EXPECT_EQ(kTimerModeOnce, timer.GetMode());
  }
}

TEST_F(TimerTest, HeldAndOffFreezeTheTimer) {
  Timer timer;
  timer.Init(21, kTimerModeOnce, -1, nullptr, 100.0f);
  timer.Evaluate();
  timer.Evaluate();
  const float elapsed = timer.elapsed();
  const float value = timer.value();
  timer.SetState(kTimerStateHeld);
  // Held still answers the progress reached so far, here 2 of 6 frames, while off answers 0.
  // Neither touches elapsed, so the position is not lost.
  EXPECT_FLOAT_EQ(elapsed * timer.inverse_duration(), timer.Evaluate());
  EXPECT_EQ(elapsed, timer.elapsed());
  EXPECT_EQ(value, timer.value());
  timer.SetState(kTimerStateOff);
  EXPECT_EQ(0.0f, timer.Evaluate());
  EXPECT_EQ(elapsed, timer.elapsed());
}

// Ended does not by itself mean stopped. A loop with repeat 3 that has just completed its first
// run still counts as running, while one with repeat 1 does not. Idle and off count as running
// too.
TEST_F(TimerTest, RunningUnlessHeldOrEndedForGood) {
  struct Case {
    const char* name;
    uint32_t mode;
    int32_t repeat;
    int evaluations;  // of a three-frame run
    uint32_t forced_state;  // 0: as evaluated
    bool running;
  };
  const Case cases[] = {
      {"idle before its first evaluation", kTimerModeOnce, -1, 0, 0, true},
      {"running", kTimerModeOnce, -1, 1, 0, true},
      {"once, ended", kTimerModeOnce, -1, 3, 0, false},
      {"loop, ended with runs left", kTimerModeLoop, 3, 3, 0, true},
      {"loop, its last run ended", kTimerModeLoop, 1, 3, 0, false},
      {"held", kTimerModeLoop, -1, 1, kTimerStateHeld, false},
      {"off", kTimerModeOnce, -1, 1, kTimerStateOff, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Timer timer;
    timer.Init(kCurveLinear, c.mode, c.repeat, nullptr, 50.0f);
    for (int i = 0; i < c.evaluations; ++i) timer.Evaluate();
    if (c.forced_state != 0) timer.SetState(c.forced_state);
    EXPECT_EQ(c.running, timer.IsRunning());
  }
}

// The constructor takes the duration before the parameters and Init takes them the other way
// round, so arguments cannot be copied from one call to the other.
TEST_F(TimerTest, ConstructorConfiguresAsInit) {
  const float params[1] = {0.035f};
  const Timer built(76, kTimerModeLoop, 3, 250.0f, params);
  Timer initialised;
  initialised.Init(76, kTimerModeLoop, 3, params, 250.0f);
  EXPECT_EQ(initialised.flags(), built.flags());
  EXPECT_EQ(initialised.duration(), built.duration());
  EXPECT_EQ(initialised.inverse_duration(), built.inverse_duration());
  EXPECT_EQ(0.0f, built.elapsed());
  ASSERT_NE(nullptr, built.params());
  EXPECT_EQ(0.035f, built.params()[0]);
}

TEST_F(TimerTest, ResetKeepsTheConfiguration) {
  Timer timer;
  timer.Init(21, kTimerModeLoop, 4, nullptr, 100.0f);
  // A run is six frames here, so nine evaluations stop in the middle of the second run, where
  // elapsed and value are not zero and the reset has something to clear.
  for (int i = 0; i < 9; ++i) timer.Evaluate();
  timer.Reset();
  EXPECT_EQ(0.0f, timer.elapsed());
  EXPECT_EQ(0.0f, timer.value());
  EXPECT_EQ(kTimerStateIdle, timer.GetState());
  EXPECT_FALSE(timer.IsStarted());
  EXPECT_EQ(kTimerModeLoop, timer.GetMode());
  EXPECT_EQ(21u, timer.GetCurve());
  timer.Evaluate();
  EXPECT_TRUE(timer.IsStarted());
}

// Init answers the number of parameters the curve takes. With a null pointer curve 49 gets
// defaults, the first being 0.2, while given values are stored in their place. A later Init with a
// curve that takes none leaves params() null again.
TEST_F(TimerTest, InitConfiguresTheCurve) {
  Timer timer;
  EXPECT_EQ(4u, timer.Init(49, kTimerModeOnce, -1, nullptr, 100.0f));
  EXPECT_EQ(49u, timer.GetCurve());
  EXPECT_EQ(4u, timer.GetParamCount());
  ASSERT_NE(nullptr, timer.params());
  EXPECT_EQ(0.2f, timer.params()[0]);

  const float own[2] = {0.3f, 2.0f};
  EXPECT_EQ(2u, timer.Init(55, kTimerModeOnce, -1, own, 100.0f));
  EXPECT_EQ(0.3f, timer.params()[0]);

  // A Bezier without a real root at the start is stored as linear.
  const float bad[4] = {0.1f, 0.0f, 0.9f, 1.0f};
  // The answer is still 4 although the stored curve is linear, so the return value does not tell
  // whether the Bezier was accepted.
  EXPECT_EQ(4u, timer.Init(kCurveBezier, kTimerModeOnce, -1, bad, 100.0f));
  EXPECT_EQ(kCurveLinear, timer.GetCurve());
  // Without parameters a Bezier gets zero coefficients and runs linearly.
  EXPECT_EQ(4u, timer.Init(kCurveBezier, kTimerModeOnce, -1, nullptr, 100.0f));
  EXPECT_EQ(kCurveBezier, timer.GetCurve());
  for (int i = 0; i < 4; ++i) EXPECT_EQ(0.0f, timer.params()[i]);

  EXPECT_EQ(0u, timer.Init(21, kTimerModeOnce, -1, nullptr, 100.0f));
  EXPECT_EQ(nullptr, timer.params());
  EXPECT_EQ(0u, timer.GetParamCount());
}

// Parameters live in storage of the timer's own, so a copy needs a separate block. Sharing one
// would tie the copy to the lifetime of the original.
TEST_F(TimerTest, CopyOwnsItsParameters) {
  Timer timer;
  timer.Init(72, kTimerModeOnce, -1, nullptr, 100.0f);
  timer.Evaluate();
  Timer copy(timer);
  ASSERT_NE(nullptr, copy.params());
  EXPECT_NE(timer.params(), copy.params());
  // The derived third slot of the spring is copied too.
  EXPECT_EQ(timer.params()[2], copy.params()[2]);
  EXPECT_EQ(timer.flags(), copy.flags());
  EXPECT_EQ(timer.value(), copy.value());
  Timer assigned;
  assigned = timer;
  EXPECT_NE(timer.params(), assigned.params());
  // Both timers advance by one frame independently and agree, which shows that the elapsed time
  // was assigned along with the configuration.
  EXPECT_EQ(timer.Evaluate(), assigned.Evaluate());
}

TEST_F(TimerTest, GetValueOfAPlainTimerRepeatsTheValue) {
  Timer timer;
  timer.Init(2, kTimerModeOnce, -1, nullptr, 100.0f);
  timer.Evaluate();
  const Vector4 v = timer.GetValue();
  EXPECT_EQ(timer.value(), v.x);
  EXPECT_EQ(timer.value(), v.y);
  EXPECT_EQ(timer.value(), v.z);
  EXPECT_EQ(timer.value(), v.w);
}

}  // namespace
}  // namespace qel
