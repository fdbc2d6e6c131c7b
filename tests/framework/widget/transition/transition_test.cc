/*
 * Checks the in, out and pose transitions of a widget: the time a call returns, the state it
 * starts from and ends in, and how long input stays locked. StartIn and StartOut take a kind, a
 * flag for the at-once form and a delay in milliseconds, and return the kind's time plus the
 * delay, or the delay alone for the at-once form. The tests start a transition, look at the first
 * state, run frames with RunMs and look at the end. The off-screen distances come from the page
 * size set in the fixture, so the expected numbers change with it.
 */
#include "framework/widget/transition/transition.h"

#include <gtest/gtest.h>

#include <cmath>

#include "framework/drawobj/base/draw_obj.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/widget_result.h"
#include "tests/framework/widget/widget_test_support.h"

namespace qel::widget {
namespace {

using testing::Near;

// The length of one frame. For 370 ms RunMs gets 22.2 frames, rounds up to 23 and adds one, so 24
// frames run.
constexpr float kFrameMs = 1000.0f / 60.0f;

// The travel distances are the page's sides plus 50: 960 + 50 = 1010 across and 544 + 50 = 594
// down. Positions are set with w = 0 but read back with w = 1, which is why the expected vectors
// end in 1.
class TransitionTest : public testing::PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    (void)page->SetSize(Vector4(960.0f, 544.0f, 0.0f, 0.0f));  // H 594, W 1010
    ASSERT_EQ(kWidgetOk, widget->SetPosition(Vector4(10.0f, 20.0f, 30.0f, 0.0f)));
  }
  // Frames until `ms` have passed, and one more for the last step.
  void RunMs(float ms) { frames->Run(static_cast<int>(std::ceil(ms / kFrameMs)) + 1); }
  Vector4 P() { return widget->GetPosition(0); }
  // With this draw object the widget counts as blending, which makes the default in-transition
  // start its alpha at 0. Nothing takes the object out again within a test.
  void AddBlendingPlane() {
    SharedRef<DrawObj> plane = SharedForTest<DrawObj>(0x1u);
    ASSERT_TRUE(widget->draw_objects_.PushBack(DrawObjEntry{plane, 0}));
  }
};

// A null widget gives 0, the same answer as a transition that is over at once, so a caller waiting
// for the returned time does not wait.
TEST_F(TransitionTest, ANullWidgetIsNoTransition) {
  EXPECT_EQ(0.0f, Transition::StartIn(nullptr, 13, 0, 0, 100.0f));
  EXPECT_EQ(0.0f, Transition::StartOut(nullptr, 13, 1, 0, 100.0f));
  EXPECT_EQ(0.0f, Transition::PlayPose(nullptr, 0, 1, 0, 0));
}

TEST_F(TransitionTest, EveryKindLastsItsTime) {
  struct Case {
    uint32_t kind;
    float in;
    float out;
  };
  // Kinds 1, 11, 29 and 0xFFFF take the same times as kind 0.
  const Case cases[] = {
      {0, 450, 250},  {1, 450, 250},  {11, 450, 250}, {29, 450, 250}, {0xFFFF, 450, 250},
      {2, 370, 250},  {3, 350, 250},  {4, 350, 250},  {5, 250, 150},  {6, 250, 150},
      {7, 250, 150},  {8, 250, 150},  {9, 300, 150},  {10, 300, 150}, {12, 350, 150},
      {13, 370, 250}, {17, 370, 250}, {21, 370, 250}, {14, 370, 250}, {18, 370, 250},
      {22, 370, 250}, {15, 450, 450}, {19, 450, 450}, {23, 450, 450}, {16, 450, 450},
      {20, 450, 450}, {24, 450, 450}, {25, 400, 400}, {26, 400, 400}, {27, 400, 400},
      {28, 400, 400},
  };
  for (const Case& c : cases) {
    // A new widget for each kind keeps the animations and locks of one kind away from the next.
    // The delay is added to the out time: kind 5 returns 150 + 50 = 200.
    auto* w = NewForTest<WidgetBase>(page);
    EXPECT_EQ(c.in, Transition::StartIn(w, c.kind, 0, 0, 0.0f)) << c.kind;
    EXPECT_EQ(c.out + 50.0f, Transition::StartOut(w, c.kind, 0, 0, 50.0f)) << c.kind;
    w->Destroy();
  }
  frames->Run(4);
}

TEST_F(TransitionTest, ShowingAndHidingWithATransitionReachIt) {
  EXPECT_EQ(450.0f, widget->HideWithTransition(16, nullptr, 0.0f));
  RunMs(450.0f);
  // Kind 16 leaves to the right by the full 1010, from x = 10 to 1020.
  EXPECT_TRUE(Near(Vector4(1020.0f, 20.0f, 30.0f, 1.0f), P(), 1e-2f));
  EXPECT_EQ(470.0f, widget->ShowWithTransition(13, nullptr, 100.0f));
  EXPECT_NE(0, widget->state_flags2_ & kFlag2Suspended) << "a delayed in-transition waits";
}

TEST_F(TransitionTest, ImmediateInSetsTheEndStateAtOnce) {
  struct Case {
    uint32_t kind;
    Vector4 position;  // after the call
    float alpha;
  };
  const Vector4 p(10.0f, 20.0f, 30.0f, 1.0f);
  const Vector4 origin(0.0f, 0.0f, 0.0f, 1.0f);
  // The alpha of 0.3 set before each call shows which kinds touch it: 4, 5 and 8 leave it alone,
  // the others set it to 1. The kinds with the origin as their end drop the widget's own position.
  const Case cases[] = {
      {13, p, 1.0f},      {17, origin, 1.0f}, {21, origin, 1.0f}, {2, p, 1.0f},
      {18, origin, 1.0f}, {19, origin, 1.0f}, {24, origin, 1.0f}, {4, p, 0.3f},
      {5, p, 0.3f},       {8, p, 0.3f},       {3, p, 1.0f},       {12, p, 1.0f},
  };
  for (const Case& c : cases) {
    // Put back each round because some kinds move the widget to the origin.
    ASSERT_EQ(kWidgetOk, widget->SetPosition(Vector4(10.0f, 20.0f, 30.0f, 0.0f)));
    (void)widget->SetAlpha(nullptr, kKeyAlpha, 0, 0.3f);
    EXPECT_EQ(0.0f, Transition::StartIn(widget, c.kind, 0, 1, 0.0f)) << c.kind;
    EXPECT_TRUE(Near(c.position, P())) << c.kind;
    EXPECT_EQ(c.alpha, widget->alpha_) << c.kind;
    EXPECT_EQ(0, widget->input_lock_count_) << c.kind;
    EXPECT_TRUE(widget->animations_.empty() || widget->FindAnimation(kKeyPosition) == nullptr)
        << c.kind;
  }
}

TEST_F(TransitionTest, ImmediateInWithADelaySuspendsAndEndsOnTheFirstStep) {
  (void)widget->SetAlpha(nullptr, kKeyAlpha, 0, 0.3f);
  // Only the delay is returned, since the at-once form adds no time of its own.
  EXPECT_EQ(200.0f, Transition::StartIn(widget, 13, 0, 1, 200.0f));
  EXPECT_NE(0, widget->state_flags2_ & kFlag2Suspended);
  EXPECT_EQ(1, widget->input_lock_count_);
  EXPECT_EQ(0.0f, widget->alpha_) << "the animated form's first lines ran";
  frames->Run(3);
  EXPECT_EQ(0.0f, widget->alpha_) << "held back by the suspension";
  RunMs(200.0f);
  EXPECT_EQ(0, widget->state_flags2_ & kFlag2Suspended);
  frames->Run(2);
  EXPECT_EQ(1.0f, widget->alpha_);
  EXPECT_TRUE(Near(Vector4(10.0f, 20.0f, 30.0f, 1.0f), P()));
  // The lock's timer, like the widget's others, waits out the suspension.
  RunMs(200.0f);
  EXPECT_EQ(0, widget->input_lock_count_);
}

TEST_F(TransitionTest, TheFadeLocksInputOnlyForItsDelay) {
  widget->packed_colour_ = 0xFF336699;
  // This kind fades the alpha of the colour and not alpha_. Only the low 24 bits of packed_colour_
  // are compared at the end, as the fade may write the top byte.
  EXPECT_EQ(350.0f, Transition::StartIn(widget, 4, 0, 0, 0.0f));
  EXPECT_EQ(0.0f, widget->colour_alpha_);
  frames->Run(2);
  EXPECT_EQ(0, widget->input_lock_count_) << "L is 0";
  RunMs(350.0f);
  EXPECT_EQ(1.0f, widget->colour_alpha_);
  EXPECT_EQ(0x336699u, widget->packed_colour_ & 0xFFFFFF);
}

TEST_F(TransitionTest, DefaultInComesFromBehindAndFadesOnlyWhenItBlends) {
  // The order matters: the plane stays on the widget, so the round without blending has to come
  // first.
  for (bool blends : {false, true}) {
    if (blends) AddBlendingPlane();
    (void)widget->SetAlpha(nullptr, kKeyAlpha, 0, 0.8f);
    EXPECT_EQ(450.0f, Transition::StartIn(widget, 0, 0, 0, 0.0f));
    // The start lies 100 behind the resting place: 30 - 100 = -70. The alpha goes back to the
    // widget's own 0.8, not to 1.
    EXPECT_TRUE(Near(Vector4(10.0f, 20.0f, -70.0f, 1.0f), P()));
    EXPECT_EQ(blends ? 0.0f : 0.8f, widget->alpha_);
    EXPECT_EQ(1, widget->input_lock_count_);
    RunMs(450.0f);
    EXPECT_TRUE(Near(Vector4(10.0f, 20.0f, 30.0f, 1.0f), P(), 1e-3f));
    EXPECT_FLOAT_EQ(0.8f, widget->alpha_);
    EXPECT_EQ(0, widget->input_lock_count_);
  }
}

TEST_F(TransitionTest, KindTwoIsKindFourteen) {
  for (uint8_t immediate : {0, 1}) {
    auto* a = NewForTest<WidgetBase>(page);
    auto* b = NewForTest<WidgetBase>(page);
    // Both widgets start from the same place and run through the same frames, so any difference
    // comes from the kind alone.
    for (WidgetBase* w : {a, b}) ASSERT_EQ(kWidgetOk, w->SetPosition(Vector4(5, 6, 7, 0)));
    EXPECT_EQ(Transition::StartIn(a, 2, 0, immediate, 0.0f),
              Transition::StartIn(b, 14, 0, immediate, 0.0f));
    EXPECT_TRUE(Near(a->GetPosition(0), b->GetPosition(0)));
    RunMs(370.0f);
    EXPECT_EQ(Transition::StartOut(a, 2, 0, immediate, 0.0f),
              Transition::StartOut(b, 14, 0, immediate, 0.0f));
    RunMs(250.0f);
    EXPECT_TRUE(Near(a->GetPosition(0), b->GetPosition(0)));
    EXPECT_TRUE(Near(Vector4(5.0f, 6.0f - 594.0f, 7.0f, 1.0f), b->GetPosition(0), 1e-3f));
    EXPECT_EQ(a->alpha_, b->alpha_);
    a->Destroy();
    b->Destroy();
  }
  frames->Run(4);
}

TEST_F(TransitionTest, KindTwentyOneComesFromWhereverItIs) {
  (void)widget->SetAlpha(nullptr, kKeyAlpha, 0, 0.4f);
  EXPECT_EQ(370.0f, Transition::StartIn(widget, 21, 0, 0, 0.0f));
  EXPECT_TRUE(Near(Vector4(10.0f, 20.0f, 30.0f, 1.0f), P())) << "no jump";
  EXPECT_EQ(0.4f, widget->alpha_) << "alpha is not reset";
  frames->Run(3);
  EXPECT_LT(0.4f, widget->alpha_);
  RunMs(370.0f);
  EXPECT_TRUE(Near(Vector4(0.0f, 0.0f, 0.0f, 1.0f), P(), 1e-3f));
  // The fade goes on from 0.4 to full alpha; the earlier value is not brought back.
  EXPECT_EQ(1.0f, widget->alpha_);
  EXPECT_EQ(250.0f, Transition::StartOut(widget, 21, 0, 0, 0.0f));
  RunMs(250.0f);
  EXPECT_TRUE(Near(Vector4(0.0f, 594.0f, 0.0f, 1.0f), P(), 1e-3f)) << "the line y = H";
  EXPECT_EQ(0.0f, widget->alpha_);
}

TEST_F(TransitionTest, EdgeKindsOutGoOffTheirEdge) {
  struct Case {
    uint32_t kind;
    Vector4 end;
  };
  // Some kinds travel by the distance and others to a fixed line. Kind 15 goes from x = 10 by
  // -1010 to -1000, while kind 23 ends at -1010 wherever it started; likewise 13 ends at y = 20 +
  // 594 = 614 and 22 at -594.
  const Case cases[] = {
      {13, {10.0f, 614.0f, 30.0f, 1.0f}},   {17, {10.0f, 614.0f, 30.0f, 1.0f}},
      {22, {10.0f, -594.0f, 30.0f, 1.0f}},  {15, {-1000.0f, 20.0f, 30.0f, 1.0f}},
      {23, {-1010.0f, 20.0f, 30.0f, 1.0f}}, {16, {1020.0f, 20.0f, 30.0f, 1.0f}},
      {24, {1010.0f, 20.0f, 30.0f, 1.0f}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(kWidgetOk, widget->SetPosition(Vector4(10.0f, 20.0f, 30.0f, 0.0f)));
    const float end = Transition::StartOut(widget, c.kind, 0, 0, 0.0f);
    RunMs(end);
    EXPECT_TRUE(Near(c.end, P(), 1e-2f)) << c.kind;
    EXPECT_EQ(0.0f, widget->alpha_) << c.kind;
    // The at-once form ends in the same place.
    auto* w = NewForTest<WidgetBase>(page);
    ASSERT_EQ(kWidgetOk, w->SetPosition(Vector4(10.0f, 20.0f, 30.0f, 0.0f)));
    EXPECT_EQ(0.0f, Transition::StartOut(w, c.kind, 0, 1, 0.0f));
    EXPECT_TRUE(Near(c.end, w->GetPosition(0), 1e-3f)) << c.kind;
    EXPECT_EQ(0, w->input_lock_count_);
    w->Destroy();
  }
  frames->Run(4);
}

TEST_F(TransitionTest, PopInLeavesZAndWOfTheScaleSmall) {
  ASSERT_EQ(kWidgetOk, widget->SetScale(Vector4(2.0f, 3.0f, 4.0f, 0.0f)));
  EXPECT_EQ(300.0f, Transition::StartIn(widget, 9, 0, 0, 0.0f));
  // The start is 0.4 of the scale on x, y and z. Only x and y grow back to 2 and 3, so z stays at
  // 1.6.
  EXPECT_TRUE(Near(Vector4(0.8f, 1.2f, 1.6f, 0.0f), widget->GetScale(0)));
  RunMs(300.0f);
  EXPECT_TRUE(Near(Vector4(2.0f, 3.0f, 1.6f, 0.0f), widget->GetScale(0), 1e-3f));
  EXPECT_EQ(1.0f, widget->alpha_);
  EXPECT_EQ(150.0f, Transition::StartOut(widget, 9, 0, 0, 0.0f));
  RunMs(150.0f);
  // The out form shrinks to 0.3 of the scale it finds, so z goes from the 1.6 left over to 0.48
  // and not from 4 to 1.2.
  EXPECT_TRUE(Near(Vector4(0.6f, 0.9f, 0.48f, 0.0f), widget->GetScale(0), 1e-3f));
  EXPECT_EQ(0.0f, widget->alpha_);
}

TEST_F(TransitionTest, SlidesOutStartAtOnceAndEndAfterTheDelay) {
  struct Case {
    uint32_t kind;
    float dy;
  };
  (void)widget->SetSize(Vector4(0.0f, 40.0f, 0.0f, 0.0f));
  // The distance depends on the widget's height of 40: kinds 6 and 8 move by just that, kinds 5
  // and 7 by 24 more.
  const Case cases[] = {{5, 64.0f}, {6, 40.0f}, {7, -64.0f}, {8, -40.0f}};
  for (const Case& c : cases) {
    ASSERT_EQ(kWidgetOk, widget->SetPosition(Vector4(10.0f, 20.0f, 30.0f, 0.0f)));
    EXPECT_EQ(250.0f, Transition::StartOut(widget, c.kind, 0, 0, 100.0f)) << c.kind;
    frames->Run(2);
    EXPECT_NE(20.0f, P().y) << "moving before the delay is over";
    // The slide itself takes 150 ms from the call, so it is over here although the 100 ms delay
    // still holds the lock.
    RunMs(150.0f);
    EXPECT_TRUE(Near(Vector4(10.0f, 20.0f + c.dy, 30.0f, 1.0f), P(), 1e-3f)) << c.kind;
    EXPECT_EQ(1, widget->input_lock_count_) << "the lock falls at 250 ms";
    RunMs(100.0f);
    EXPECT_EQ(0, widget->input_lock_count_);
  }
}

TEST_F(TransitionTest, DeletionAtTheEndKeepsInputLocked) {
  auto* w = NewForTest<WidgetBase>(page);
  (void)w->SetAlpha(nullptr, kKeyAlpha, 0, 1.0f);
  EXPECT_EQ(0.0f, Transition::StartOut(w, 12, 1, 1, 0.0f));
  EXPECT_EQ(0.0f, w->alpha_);
  EXPECT_TRUE(Near(Vector4(0.6f, 0.6f, 0.6f, 0.0f), w->GetScale(0)));
  EXPECT_NE(0, w->state_flags2_ & kFlag2MarkedForDeletion);
  // The lock is kept when the widget is to be deleted, so it takes no input in the frames before
  // it goes. It still counts as a child of the page until then.
  EXPECT_EQ(1, w->input_lock_count_);
  EXPECT_EQ(2u, page->child_count_);
  frames->Run(8);
  EXPECT_EQ(1u, page->child_count_) << "deleted";
}

TEST_F(TransitionTest, PoseOutRunsAtOnceAndEndsAfterTheDelay) {
  // 400 ms for the pose plus the delay of 100.
  EXPECT_EQ(500.0f, Transition::StartOut(widget, 25, 0, 0, 100.0f));
  frames->Run(2);
  EXPECT_LT(0.0f, widget->alpha_) << "fading before the delay is over";
  EXPECT_GT(1.0f, widget->alpha_);
}

TEST_F(TransitionTest, PoseInWithoutADisplayModeUsesNoHalfWidth) {
  environment->current_mode_ = nullptr;
  EXPECT_EQ(400.0f, Transition::StartIn(widget, 25, 0, 0, 0.0f));
  const Vector4 from = P();
  EXPECT_NEAR(700.0f, from.x, 1e-3f);
  EXPECT_NEAR(200.0f, from.z, 1e-3f);
  EXPECT_EQ(0.0f, widget->alpha_);
  // The angle is -0.4 times pi, a turn of -72 degrees about y.
  EXPECT_TRUE(Near(Quaternion::FromEulerAngles(Vector4(0.0f, -1.2566371f, 0.0f, 0.0f)),
                   widget->GetRotationQuat(0)));
  EXPECT_EQ(1, widget->input_lock_count_);
  RunMs(400.0f);
  EXPECT_EQ(1.0f, widget->alpha_) << "alpha is there after 400 ms";
  // Position and rotation settle later than alpha, so they are checked only after these further
  // frames.
  RunMs(100.0f);
  EXPECT_TRUE(Near(Vector4(0.0f, from.y, 0.0f, 1.0f), P(), 1e-2f));
  EXPECT_TRUE(Near(Quaternion(), widget->GetRotationQuat(0)));
}

TEST_F(TransitionTest, PoseWithTheDisplayModesHalfWidth) {
  ASSERT_NE(nullptr, environment->current_mode_);
  // The division is done in integers before the cast, so an odd width loses its half: 961 would
  // give 480.
  const float half = static_cast<float>(environment->current_mode_->orientedWidth / 2);
  EXPECT_EQ(0.0f, Transition::PlayPose(widget, 1, 2, 0, 1)) << "both poses at once";
  // The pose puts x at -116 and the align offset of half the mode's width is taken off when the
  // position is read.
  EXPECT_NEAR(-116.0f - half, P().x, 1e-3f);
  EXPECT_NEAR(-150.0f, P().z, 1e-3f);
  EXPECT_FLOAT_EQ(0.15f, widget->alpha_);
  EXPECT_EQ(3u, widget->AlignMode(0)) << "x keeps the custom align offset";
  EXPECT_EQ(0u, widget->AlignMode(1));
  EXPECT_EQ(0u, widget->AlignMode(2));
  EXPECT_EQ(half, widget->GetAlignOffset(0).x);
  // The deferred form goes through the animations even with no duration, so the end pose, with x
  // at 0 before the align offset, is checked only after frames have run.
  EXPECT_EQ(0.0f, Transition::PlayPose(widget, 0, 1, 1, 1)) << "deferred: zero durations";
  frames->Run(2);
  EXPECT_NEAR(0.0f - half, P().x, 1e-3f);
}

}  // namespace
}  // namespace qel::widget
