/*
 * Drives CurveTimer and TwoCurveTimer frame by frame and checks the values they derive from one
 * run: the timer's own, a second one from CurveTimer and a third from TwoCurveTimer. Each curve is
 * applied to the same raw progress, never to another curve's result. TwoCurveTimer's SetCurve
 * hides the inherited one, so the second curve is set through the qualified name
 * CurveTimer::SetCurve.
 */
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/runtime/timer/curve_timer.h"

#include <gtest/gtest.h>

#include <memory>

#include "framework/runtime/timer/easing.h"
#include "framework/runtime/timer/frame_timer.h"
#include "framework/runtime/timer/timer_listener.h"
#include "framework/runtime/timer/two_curve_timer.h"

namespace qel {
namespace {

class CurveTimerTest : public ::testing::Test {
 protected:
  // With a step of one, each Evaluate moves a timer on by 1/60 s, so 500 ms take 30 calls. The
  // step is static state, hence the reset in TearDown.
  void SetUp() override { FrameTimer::SetFrameStepForTesting(1.0f); }
  void TearDown() override { FrameTimer::ResetForTesting(); }
};

TEST_F(CurveTimerTest, KindBits) {
  CurveTimer curve;
  EXPECT_NE(0u, curve.flags() & kTimerFlagCurveKind);
  EXPECT_EQ(0u, curve.flags() & kTimerFlagTwoCurveKind);
  TwoCurveTimer two;
  EXPECT_NE(0u, two.flags() & kTimerFlagCurveKind);
  EXPECT_NE(0u, two.flags() & kTimerFlagTwoCurveKind);
  // Init keeps them.
  two.Init(21, kTimerModeOnce, -1, nullptr, 100.0f);
  EXPECT_NE(0u, two.flags() & kTimerFlagTwoCurveKind);
  // A plain copy of the Timer part is a plain timer.
  const Timer sliced(two);
  EXPECT_EQ(0u, sliced.flags() & (kTimerFlagCurveKind | kTimerFlagTwoCurveKind));
}

TEST_F(CurveTimerTest, EachCurveSeesTheRawProgress) {
  TwoCurveTimer timer;
  timer.Init(21, kTimerModeOnce, -1, nullptr, 500.0f);  // 30 frames
  EXPECT_EQ(0u, timer.CurveTimer::SetCurve(kCurveLinear, nullptr));
  EXPECT_EQ(2u, timer.SetCurve(2, nullptr));
  // The low byte holds the curve code; the parameter count sits in the bits above it.
  EXPECT_EQ(2u, timer.curve3() & 0xFF);
  float t = 0.0f;
  // 15 of 30 frames are a raw progress of 0.5, which Evaluate returns uncurved. Curve 21 makes it
  // 0.75, linear leaves 0.5 and curve 2 makes it 0.25.
  for (int i = 0; i < 15; ++i) t = timer.Evaluate();
  EXPECT_NEAR(0.5f, t, 1e-5f);
  const Vector4 v = timer.GetValue();
  EXPECT_NEAR(0.75f, v.x, 1e-5f);
  EXPECT_NEAR(0.5f, v.y, 1e-5f);
  EXPECT_NEAR(0.25f, v.z, 1e-5f);
  // There are only three values, so w repeats the first.
  EXPECT_EQ(v.x, v.w);
}

TEST_F(CurveTimerTest, SecondCurveParametersAreCounted) {
  CurveTimer timer;
  timer.Init(kCurveLinear, kTimerModeOnce, -1, nullptr, 100.0f);
  const float params[2] = {0.3f, 2.0f};
  EXPECT_EQ(56u, timer.SetCurve(56, params));
  EXPECT_EQ(56u | (2u << 8), timer.curve2());
  EXPECT_EQ(0.3f, timer.params2()[0]);
  const CurveTimer copy(timer);
  // The copy has its own parameter array with the same numbers in it.
  EXPECT_NE(timer.params2(), copy.params2());
  EXPECT_EQ(2.0f, copy.params2()[1]);
}

TEST_F(CurveTimerTest, EndOfRunGivesEveryValueTheTimersValue) {
  TwoCurveTimer timer;
  timer.Init(kCurveLinear, kTimerModeOnce, -1, nullptr, 50.0f);
  timer.CurveTimer::SetCurve(2, nullptr);
  timer.SetCurve(21, nullptr);
  // 50 ms are three frames, so the third call ends the run.
  for (int i = 0; i < 3; ++i) timer.Evaluate();
  ASSERT_EQ(kTimerStateEnded, timer.GetState());
  EXPECT_EQ(1.0f, timer.value());
  EXPECT_EQ(1.0f, timer.value2());
  EXPECT_EQ(1.0f, timer.value3());
}

TEST_F(CurveTimerTest, HeldTimerKeepsAllThreeValues) {
  TwoCurveTimer timer;
  timer.Init(21, kTimerModeOnce, -1, nullptr, 500.0f);
  timer.CurveTimer::SetCurve(2, nullptr);
  timer.SetCurve(8, nullptr);
  for (int i = 0; i < 5; ++i) timer.Evaluate();
  const Vector4 before = timer.GetValue();
  timer.SetState(kTimerStateHeld);
  // A held timer still returns its progress, but the stored values no longer change.
  EXPECT_FLOAT_EQ(timer.elapsed() * timer.inverse_duration(), timer.Evaluate());
  EXPECT_EQ(before, timer.GetValue());
  CurveTimer curve;
  curve.Init(21, kTimerModeOnce, -1, nullptr, 500.0f);
  curve.SetCurve(2, nullptr);
  curve.Evaluate();
  const float value2 = curve.value2();
  curve.SetState(kTimerStateHeld);
  curve.Evaluate();
  EXPECT_EQ(value2, curve.value2());
}

TEST_F(CurveTimerTest, ListenerEvaluatesByKindAndRewindClearsTheValues) {
  auto owned = UniqueForTest<TwoCurveTimer>();
  // The listener takes ownership below; this pointer stays usable for as long as the listener
  // keeps the timer.
  TwoCurveTimer* timer = owned.get();
  timer->Init(kCurveLinear, kTimerModeOnce, -1, nullptr, 500.0f);
  timer->CurveTimer::SetCurve(21, nullptr);
  timer->SetCurve(2, nullptr);
  TimerListener listener(std::move(owned));
  // The listener has to pick the evaluation that matches the timer's kind: a plain Timer
  // evaluation would leave value2 and value3 unset.
  for (int i = 0; i < 15; ++i) listener.Update(0, 0);
  EXPECT_NEAR(0.75f, timer->value2(), 1e-5f);
  EXPECT_NEAR(0.25f, timer->value3(), 1e-5f);
  listener.Rewind();
  EXPECT_EQ(Vector4(0, 0, 0, 0), timer->GetValue());
  EXPECT_EQ(kTimerStateIdle, timer->GetState());
}

}  // namespace
}  // namespace qel
