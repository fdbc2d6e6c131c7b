/*
 * Runs the busy indicator through its stopped, starting, running and stopping states and checks
 * the geometry and alpha of its balls frame by frame. A head ball circles and drops trail balls
 * that fade behind it. The fixture gives the widget a size of 100 by 100 and watches the callback
 * that reports the stop. Expected values are worked out from the number of frames run at 60 a
 * second, so each test has to run exactly the frames its formulas assume.
 */
#include "framework/widget/classes/busy_indicator/busyindicator.h"

#include <gtest/gtest.h>

#include <cmath>

#include "framework/resource/resource_id.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/runtime/system_hooks.h"
#include "framework/widget/classes/busy_indicator/busyindicator_records.h"
#include "framework/widget/widget_result.h"
#include "tests/framework/widget/classes/class_test_support.h"

namespace qel::widget {
namespace {

using testing::CallbackRecorder;

uint32_t g_texture_asked = 0;
// Hands back no texture, so the widget must cope with null. Only the id asked for last is kept.
void RecordTexture(void** output, uint32_t id) {
  g_texture_asked = id;
  *output = nullptr;
}

class BusyindicatorTest : public testing::PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    // Installed before the widget is made, because the texture is requested during construction.
    SystemHooks::SetGetTexture(&RecordTexture);
    busy = NewForTest<Busyindicator>(page, 0);
    (void)busy->SetSize(Vector4(100, 100, 0, 0));
    callbacks.Watch(busy, {kBusyStoppedCallback});
  }
  void TearDown() override {
    SystemHooks::SetGetTexture(nullptr);
    PageTest::TearDown();
  }
  float Alpha(uint8_t slot) { return busy->GetDrawObj(slot)->GetColorVector().w; }
  // Counts trail balls still clearly visible; one that has faded to 0.18 or below is taken as
  // gone.
  int ActiveTrails() {
    int n = 0;
    for (uint8_t s = kBusyFirstTrail; s <= kBusyLastTrail; ++s) n += Alpha(s) > 0.18f ? 1 : 0;
    return n;
  }
  Busyindicator* busy = nullptr;
  CallbackRecorder callbacks;
};

TEST_F(BusyindicatorTest, TenBallsWithTheSharedTexture) {
  EXPECT_EQ(HashIdFromString(kBusyTextureName), g_texture_asked);
  ASSERT_EQ(10, busy->draw_objects_.Count());
  for (uint8_t slot = 0; slot <= kBusyLastTrail; ++slot) {
    SCOPED_TRACE(static_cast<int>(slot));
    EXPECT_EQ(slot, busy->draw_objects_[slot].SlotId());
    EXPECT_EQ(0x111u, busy->draw_objects_[slot].drawObj()->GetRenderState());
    // A stopped indicator keeps all its balls and hides them through alpha alone.
    EXPECT_EQ(0.0f, Alpha(slot));
  }
  EXPECT_EQ(kBusyStopped, busy->busy_state());
  EXPECT_FLOAT_EQ(10.0f, busy->ball_size());
  EXPECT_NE(0u, busy->accepted_mask_ & 0x4000u);
}

TEST_F(BusyindicatorTest, StartAndStopByState) {
  struct Case {
    const char* name;
    int32_t from;  // reached by the steps below
    bool start;    // else stop
    int32_t to;
  };
  // Stop in state 0 and start in 1 or 2 change nothing.
  EXPECT_EQ(kBusyStopped, (busy->Stop(), busy->busy_state()));
  busy->Start();
  EXPECT_EQ(kBusyStarting, busy->busy_state());
  frames->Run(3);
  const float fade = busy->fade_time();
  busy->Start();
  EXPECT_FLOAT_EQ(fade, busy->fade_time()) << "start while starting";
  // Together with the earlier 3 this makes 23 frames, about 0.38 s, past the end of the grow-in.
  frames->Run(20);
  EXPECT_EQ(kBusyRunning, busy->busy_state()) << "the 0.3 s grow-in is over";
  busy->Start();
  EXPECT_EQ(kBusyRunning, busy->busy_state());
  busy->Stop();
  EXPECT_EQ(kBusyStopping, busy->busy_state());
  EXPECT_FLOAT_EQ(0.0f, busy->fade_time());
  frames->Run(6);  // 0.1 s into the shrink
  busy->Start();
  EXPECT_EQ(kBusyStarting, busy->busy_state());
  // Reversing carries the progress over: 0.1 s is 20 percent of the 0.5 s shrink, so the grow-in
  // resumes at 80 percent, or 0.24 s, and the head does not jump.
  EXPECT_NEAR((1.0f - 2.0f * 0.1f) * 0.3f, busy->fade_time(), 1e-3f) << "mirrored";
}

TEST_F(BusyindicatorTest, StopRightAfterStartMirrorsToNearlyHalf) {
  busy->Start();
  frames->Run();
  busy->Stop();
  EXPECT_EQ(kBusyStopping, busy->busy_state());
  // One frame is about 5.6 percent of the grow-in, so the shrink starts at 94.4 percent of its 0.5
  // s, or 0.472 s.
  EXPECT_NEAR(0.5f * (1.0f - (1.0f / 60.0f) / 0.3f), busy->fade_time(), 1e-4f);
}

TEST_F(BusyindicatorTest, TheHeadCirclesAtTheFullRadiusWhileRunning) {
  busy->Start();
  frames->Run(30);
  ASSERT_EQ(kBusyRunning, busy->busy_state());
  const Vector4 p = busy->GetDrawObj(kBusyHead)->GetPos();
  EXPECT_NEAR(45.0f, std::hypot(p.x, p.y), 1e-3f);
  // The head turns at 6 radians a second, so 30 frames give 3 radians. The radius is (100 - 10) /
  // 2 = 45, which puts the head near (-44.5, -6.4).
  const float a = 6.0f * 30.0f / 60.0f;
  EXPECT_NEAR(45.0f * std::cos(a), p.x, 1e-3f);
  EXPECT_NEAR(-45.0f * std::sin(a), p.y, 1e-3f);
  EXPECT_FLOAT_EQ(10.0f, busy->GetDrawObj(kBusyHead)->GetSize().x);
  EXPECT_FLOAT_EQ(1.0f, Alpha(kBusyHead));
}

TEST_F(BusyindicatorTest, GrowInStartsOnAWiderCircleWithASmallHead) {
  busy->Start();
  frames->Run(9);  // halfway through the grow-in
  // The easing is a quarter sine, so half the time gives about 0.707. The radius is then 45 x
  // 1.293, about 58.2, and the head is about 7.1 wide.
  const float e = std::sin(0.5f * 1.5707964f);
  const Vector4 p = busy->GetDrawObj(kBusyHead)->GetPos();
  EXPECT_NEAR(45.0f * (2.0f - e), std::hypot(p.x, p.y), 0.05f);
  EXPECT_NEAR(10.0f * e, busy->GetDrawObj(kBusyHead)->GetSize().x, 0.05f);
}

TEST_F(BusyindicatorTest, TrailBallsArePlacedEachStepAndLiveAboutEightSteps) {
  busy->Start();
  frames->Run(30);
  int most = 0;
  int placed = 0;
  for (int i = 0; i < 240; ++i) {
    // One frame at a time, since a ball has full alpha only in the frame that places it; a longer
    // run would miss some.
    frames->Run();
    // A ball placed in this frame is at full alpha.
    for (uint8_t s = kBusyFirstTrail; s <= kBusyLastTrail; ++s) placed += Alpha(s) == 1.0f;
    most = std::max(most, ActiveTrails());
  }
  EXPECT_LE(most, 8);
  EXPECT_GE(most, 6);
  // A step of 2 pi / 10 at 0.1 radians a frame: a ball once the head has
  // passed a whole step, in the seventh frame.
  EXPECT_NEAR(240 / 7, placed, 3);
}

TEST_F(BusyindicatorTest, StoppingHidesTheWidgetAndReportsOnce) {
  busy->Start();
  frames->Run(60);
  busy->Stop();
  int frames_to_stop = 0;
  // The limit of 600 frames, 10 s, turns an indicator that never stops into a failed check and not
  // a hang.
  while (busy->busy_state() != kBusyStopped && frames_to_stop < 600) {
    frames->Run();
    ++frames_to_stop;
  }
  (void)frames->Drain();
  EXPECT_EQ(kBusyStopped, busy->busy_state());
  EXPECT_GE(frames_to_stop, 30) << "the head takes 0.5 s to go";
  EXPECT_FLOAT_EQ(0.0f, busy->show_ratio_);
  EXPECT_EQ(1, callbacks.Count(kBusyStoppedCallback));
  // The extra half second would reveal a callback that is sent again while already stopped.
  frames->Run(30);
  (void)frames->Drain();
  EXPECT_EQ(1, callbacks.Count(kBusyStoppedCallback)) << "exactly once";
}

TEST_F(BusyindicatorTest, NothingIsDrawnWhileStopped) {
  // The probe takes over slot 0 and counts draws; the local reference keeps it readable after the
  // widget has received its own.
  auto probe = SharedRef<testing::DrawProbe>::Adopt(NewForTest<testing::DrawProbe>());
  (void)busy->SetDrawObj(SharedRef<DrawObj>(probe), 0);
  (void)busy->Draw(nullptr);
  EXPECT_EQ(0, probe->draws);
  busy->Start();
  (void)busy->Draw(nullptr);
  // Drawing resumes as soon as Start changes the state, without a frame in between.
  EXPECT_EQ(1, probe->draws);
}

TEST_F(BusyindicatorTest, ANarrowWidgetCirclesOnTheOppositeSide) {
  (void)busy->SetSize(Vector4(4, 4, 0, 0));
  busy->Start();
  frames->Run(30);
  const Vector4 p = busy->GetDrawObj(kBusyHead)->GetPos();
  const float a = 6.0f * 30.0f / 60.0f;
  // The negative radius of -3 is used as it is, neither clamped nor made positive, so at 3 radians
  // the head's x is about +2.97.
  EXPECT_NEAR(-3.0f * std::cos(a), p.x, 1e-3f);  // radius (4 - 10) / 2
}

TEST_F(BusyindicatorTest, TheStyleSetsBallSizeAndColourButNotAlpha) {
  busy->Start();
  frames->Run(30);
  StyleBusyindicator style;
  style.ball_size_ = 16.0f;
  style.ball_color_ = Vector4(1.0f, 0.0f, 0.0f, 0.25f);
  // Applying the style also puts the step angle back to its default, although the style was given
  // none.
  busy->set_step_angle(1.0f);
  EXPECT_EQ(kWidgetOk, style.ApplyToWidget(busy));
  EXPECT_FLOAT_EQ(16.0f, busy->ball_size());
  EXPECT_FLOAT_EQ(kBusyDefaultStepAngle, busy->step_angle());
  const Vector4 head = busy->GetDrawObj(kBusyHead)->GetColorVector();
  EXPECT_FLOAT_EQ(0.0f, head.y);
  EXPECT_FLOAT_EQ(1.0f, head.w) << "the animation owns alpha";
  // A size of 0 means no change, so a style can set the colour and leave the balls as they are.
  style.ball_size_ = 0.0f;
  EXPECT_EQ(kWidgetOk, style.ApplyToWidget(busy));
  EXPECT_FLOAT_EQ(16.0f, busy->ball_size()) << "0 keeps the size";
  StyleBusyindicator back;
  EXPECT_EQ(kWidgetOk, back.ReadFromWidget(busy));
  EXPECT_FLOAT_EQ(16.0f, back.ball_size_);
  EXPECT_FLOAT_EQ(0.0f, back.ball_color_.y);
  Vector4 untouched(9, 9, 9, 9);
  // Slot 12 lies past the ten balls: the call still reports success and leaves the output
  // unwritten, so callers cannot detect a bad slot from the result.
  EXPECT_EQ(kWidgetOk, busy->GetBallColor(&untouched, 12));
  EXPECT_FLOAT_EQ(9.0f, untouched.x);
}

}  // namespace
}  // namespace qel::widget
