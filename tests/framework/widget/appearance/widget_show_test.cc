/*
 * Drives a widget's show, hide, colour and alpha calls frame by frame and checks when ratios,
 * flags and completions change. The fixture gives the page's widget a child, which shows whether a
 * change reaches the subtree. Both callbacks raise one static counter, so a test can count
 * completions whichever kind of call it makes. Expected frame counts follow from 60 Hz frames of
 * about 16.7 ms: a 100 ms timer ends on the sixth. Calls with neither timer nor delay are checked
 * before a frame has run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/runtime/heap/global_heap_testing.h"
#include "tests/framework/widget/widget_test_support.h"

namespace qel::widget {
namespace {

using testing::MakeTimer;
using testing::Near;

class ShowTest : public testing::PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    child = NewForTest<WidgetBase>(widget);
    // The counter is static and outlives the fixture object, so it has to be zeroed for each test.
    completions = 0;
  }
  // A frame, then the events it posted.
  void Frame(int n = 1) {
    for (int i = 0; i < n; ++i) {
      frames->Run();
      (void)frames->Drain();
    }
  }

  // Static, because the widget takes a plain function pointer; that is also why the counter cannot
  // be an ordinary member.
  static void Completed(Timer*, WidgetAnimation*, WidgetBase*, uintptr_t, uintptr_t) {
    ++completions;
  }
  static void TransitionDone(int32_t id, EventHandler*, WidgetEvent*, uintptr_t) {
    EXPECT_EQ(0x0100FF01, id);
    ++completions;
  }

  WidgetBase* child = nullptr;
  static int completions;
};
int ShowTest::completions = 0;

TEST_F(ShowTest, ColourPacking) {
  struct Case {
    Vector4 colour;
    uint32_t packed;
    float alpha;
  };
  // Red sits in the lowest byte and alpha in the highest. Channels are clamped to 0..1, scaled by
  // 255 and cut off, not rounded: 0.5 gives 127.5 and so 0x7F. In the first row the packed value
  // stays all ones and the alpha of 0.5 shows only in colour_alpha_.
  const Case kCases[] = {{Vector4(1, 1, 1, 0.5f), 0xFFFFFFFF, 0.5f},
                         {Vector4(1, 0.5f, 0, 1), 0xFF007FFF, 1.0f},
                         {Vector4(2, -1, 0.5f, 1), 0xFF7F00FF, 1.0f},
                         {Vector4(0, 0, 0, 0), 0x00000000, 0.0f},
                         // Style data can carry NaN: it counts as 0.
                         {Vector4(std::nanf(""), 1, 1, 1), 0xFFFFFF00, 1.0f}};
  for (const Case& c : kCases) {
    EXPECT_EQ(0, widget->SetColor(c.colour));
    EXPECT_EQ(c.packed, widget->packed_colour_) << std::hex << c.packed;
    EXPECT_EQ(c.alpha, widget->colour_alpha_);
  }
  EXPECT_EQ(0, widget->SetColor(Vector4(0, 0, 0, 1)));
  // Black to white over 100 ms: three frames are 50 ms, so the channels stand at one half, 0x7F.
  EXPECT_EQ(0, widget->SetColor(Vector4(1, 1, 1, 1), MakeTimer(100)));
  Frame(3);
  EXPECT_EQ(0xFF7F7F7Fu, widget->packed_colour_);
  Frame(3);
  EXPECT_EQ(0xFFFFFFFFu, widget->packed_colour_) << "white stays the no-tint value";
}

TEST_F(ShowTest, ShowAtOnceCallsTheCompletionBeforeReturning) {
  widget->show_ratio_ = 0;
  widget->Show(nullptr, 0, &Completed, 0.0f);
  EXPECT_EQ(1, completions);
  EXPECT_EQ(1.0f, widget->show_ratio_);
  EXPECT_NE(0, child->state_flags1_ & kFlag1InputReachable);
}

TEST_F(ShowTest, ShowWithATimerCompletesWhenTheFadeEnds) {
  widget->Hide(nullptr, 0, nullptr, 0.0f);
  EXPECT_EQ(0, child->state_flags1_ & kFlag1InputReachable) << "the subtree too";
  widget->Show(MakeTimer(100), 0, &Completed, 0.0f);
  // Five frames are about 83 ms, and the sixth reaches the 100 ms.
  Frame(5);
  EXPECT_EQ(0, completions);
  Frame(1);
  EXPECT_EQ(1, completions);
  EXPECT_EQ(1.0f, widget->show_ratio_);
  EXPECT_EQ(1.0f, child->cumulative_show_ratio_);
}

TEST_F(ShowTest, ADelayWithoutATimerJumpsOnceTheDelayHasPassed) {
  widget->Hide(nullptr, 0, nullptr, 0.0f);
  widget->Show(nullptr, 0, &Completed, 100.0f);
  EXPECT_NE(0, widget->state_flags1_ & kFlag1InputReachable) << "reachable at once";
  // Six frames only bring the clock to the 100 ms delay; the jump and the completion come with the
  // seventh. Input does not wait for either.
  Frame(6);
  EXPECT_EQ(0.0f, widget->show_ratio_);
  Frame(1);
  EXPECT_EQ(1.0f, widget->show_ratio_);
  EXPECT_EQ(1, completions);
}

TEST_F(ShowTest, HideWithATimerCutsInputAtOnceAndFades) {
  // Input is cut by the call itself, while the ratio takes 18 frames to reach 0 and passes 0.5
  // after nine, at 150 ms.
  widget->Hide(MakeTimer(300), 0, nullptr, 0.0f);
  EXPECT_EQ(0, widget->state_flags1_ & kFlag1InputReachable);
  Frame(9);
  EXPECT_NEAR(0.5f, widget->show_ratio_, 1e-5f);
  Frame(9);
  EXPECT_EQ(0.0f, widget->show_ratio_);
}

TEST_F(ShowTest, ADisabledTimerTakesTheAtOncePath) {
  std::unique_ptr<Timer> timer = MakeTimer(300);
  // A timer that is switched off counts like no timer: the ratio is set and the completion runs
  // inside Show, and no animation is queued.
  timer->SetState(kTimerStateOff);
  widget->show_ratio_ = 0.0f;
  widget->Show(std::move(timer), 0, &Completed, 0.0f);
  EXPECT_EQ(1.0f, widget->show_ratio_);
  EXPECT_EQ(1, completions);
  EXPECT_TRUE(widget->animations_.empty());
}

TEST_F(ShowTest, AnimateShowRatioClampsItsTarget) {
  widget->show_ratio_ = 0.5f;
  // A target below 0 is ignored, not clamped to 0, whereas 1.7 below is cut to 1.
  EXPECT_EQ(0, widget->AnimateShowRatio(nullptr, kKeyShowRatio, 0, -0.5f, 0, nullptr));
  EXPECT_EQ(0.5f, widget->show_ratio_) << "a negative target changes nothing";
  EXPECT_EQ(0, widget->AnimateShowRatio(MakeTimer(50), kKeyShowRatio, 0, 1.7f, 0, nullptr));
  Frame(3);
  EXPECT_EQ(1.0f, widget->show_ratio_);
}

TEST_F(ShowTest, AlphaAnimatesToAnyValueAndTheSetterKeepsAtMostOne) {
  EXPECT_EQ(0, widget->SetAlpha(MakeTimer(50), kKeyAlpha, 0, 2.0f));
  Frame(3);
  EXPECT_EQ(1.0f, widget->alpha_);
  EXPECT_EQ(0, widget->SetAlpha(nullptr, kKeyAlpha, 0, 0.25f));
  // Without a timer the new alpha reaches the child's cumulative value with no frame in between.
  EXPECT_EQ(0.25f, child->cumulative_alpha_);
}

TEST_F(ShowTest, AnimatedShowAndHideAnswerTheirEndTimes) {
  // A first argument of 0 adds the 50 ms fade to the delay, 10 + 50; with 1 the answer is the
  // delay alone.
  EXPECT_FLOAT_EQ(60.0f, widget->HideAnimated(0, 10.0f));
  EXPECT_FLOAT_EQ(10.0f, widget->ShowAnimated(1, 10.0f));
}

TEST_F(ShowTest, ShowWithTransitionStartsOnce) {
  EXPECT_FLOAT_EQ(50.0f, widget->ShowWithTransition(0xFFFF, &TransitionDone, 0.0f));
  EXPECT_NE(0, widget->state_flags1_ & kFlag1ShownByTransition);
  // The repeated call answers 0 and its callback is not run either: the count is still 1 after
  // five frames.
  EXPECT_FLOAT_EQ(0.0f, widget->ShowWithTransition(0xFFFF, &TransitionDone, 0.0f))
      << "already shown: no second transition";
  Frame(1);
  EXPECT_EQ(1, completions) << "its callback fires after 0 ms";
  Frame(4);
  EXPECT_EQ(1, completions);
}

TEST_F(ShowTest, HideWithTransitionDisappearsWhenTheFadeTimeHasPassed) {
  const float end = widget->HideWithTransition(0xFFFF, &TransitionDone, 100.0f);
  EXPECT_FLOAT_EQ(150.0f, end);
  EXPECT_EQ(0, widget->state_flags1_ & kFlag1InputReachable);
  EXPECT_EQ(0, widget->state_flags1_ & kFlag1ShownByTransition);
  // Nine frames are 150 ms, the answered end time, and the ratio is still 1. The tenth frame drops
  // it to 0 in one step.
  Frame(9);
  EXPECT_EQ(1.0f, widget->show_ratio_) << "the fade was replaced by the final hide";
  Frame(1);
  EXPECT_EQ(0.0f, widget->show_ratio_);
  EXPECT_EQ(1, completions);
}

}  // namespace
}  // namespace qel::widget
