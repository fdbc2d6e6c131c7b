// The slide bar, the two-dimensional scroll bar and the sliding drawer
// driven by input scripts through the whole input path on the virtual
// clock (the panels, the touch and pad sources, the screens' camera ray,
// the captures and the tracking recognizers), with their callbacks and
// sounds recorded.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/classes/plane/plane.h"
#include "framework/widget/classes/scroll_view_base/scroll_drag_tracker.h"
#include "framework/widget/classes/scroll_view_base/scroll_view_parent.h"
#include "framework/widget/classes/scrollbar2d/scrollbar2d.h"
#include "framework/widget/classes/slidebar/slidebar.h"
#include "framework/widget/classes/sliding_drawer/sliding_drawer.h"
#include "tests/framework/widget/classes/class_test_support.h"
#include "tests/framework/widget/classes/scripted_page_test.h"

namespace qel::widget {
namespace {

using testing::CallbackRecorder;
using testing::SoundRecorder;

// One scripted case: the control's value before, the script, the value
// after.
struct ValueCase {
  const char* name;
  int32_t start;
  const char* script;
  int32_t value;
};

class SlideControlsScriptedTest : public testing::ScriptedPageTest {
 protected:
  // A 400 x 40 slide bar across the screen's middle (screen x 280..680)
  // running from 0 to 100, at `value`.
  Slidebar* MakeSlidebar(int32_t value) {
    auto* bar = NewForTest<Slidebar>(page, 0);
    EXPECT_EQ(0, bar->SetSize(Vector4(400.0f, 40.0f, 0.0f, 0.0f)));
    EXPECT_EQ(0, bar->SetPartSize(Vector4(20.0f, 40.0f, 0.0f, 0.0f), kSlidebarPartSlider));
    EXPECT_EQ(0, bar->SetMax(100));
    EXPECT_EQ(0, bar->SetValue(value, false));
    sounds.Install(environment.get(), bar, 0);
    callbacks.Watch(bar, {kSlidebarValueCallback, kSlidebarDragBeginCallback,
                          kSlidebarDragEndCallback});
    return bar;
  }
  SoundRecorder sounds;
  CallbackRecorder callbacks;
};

TEST_F(SlideControlsScriptedTest, AFingerOnTheSlideBarDragsTheSliderToItsValue) {
  // A press anywhere on the bar takes the slider (touch mode 0). Pressed
  // off the slider, the slider comes under the finger; pressed on it (its
  // touch box has the panel's margins), the grabbed point stays under the
  // finger. The value is the slider's place at the lift.
  const ValueCase kCases[] = {
      {"pressed on the bar and taken to three quarters", 0,
       "20ms touch front 1:480,272\n"
       "60ms touch front 1:510,272\n"
       "100ms touch front 1:550,272\n"
       "140ms touch front 1:580,272\n"
       "200ms touch front\n",
       75},
      {"the slider grabbed at its right edge and taken left", 50,
       "20ms touch front 1:500,272\n"
       "60ms touch front 1:470,272\n"
       "100ms touch front 1:440,272\n"
       "140ms touch front 1:420,272\n"
       "200ms touch front\n",
       30},
      {"past the right end stops at the maximum", 80,
       "20ms touch front 1:480,272\n"
       "60ms touch front 1:560,272\n"
       "100ms touch front 1:700,272\n"
       "140ms touch front 1:900,272\n"
       "200ms touch front\n",
       100},
  };
  for (const ValueCase& c : kCases) {
    SCOPED_TRACE(c.name);
    Slidebar* bar = MakeSlidebar(c.start);
    RunFrames(3);
    PlayUntil(c.script, 800);
    EXPECT_EQ(c.value, bar->value());
    EXPECT_EQ(-1, bar->finger()) << "the drag ended at the lift";
    ASSERT_GE(callbacks.ids.size(), 3u);
    EXPECT_EQ(kSlidebarDragBeginCallback, callbacks.ids.front());
    EXPECT_EQ(kSlidebarDragEndCallback, callbacks.ids.back());
    EXPECT_GE(callbacks.Count(kSlidebarValueCallback), 1);
    EXPECT_EQ((std::vector<int32_t>{kSlidebarSoundDragBegin, kSlidebarSoundDragEnd}),
              sounds.played);
    // The slider glides to the committed value's place.
    EXPECT_NEAR(400.0f * (static_cast<float>(c.value) / 100.0f - 0.5f),
                bar->slider()->position_.x, 0.5f);
    bar->Destroy();
    RunFrames(3);
    callbacks.Clear();
    sounds.played.clear();
  }
}

TEST_F(SlideControlsScriptedTest, PadDirectionsStepTheSlideBarAndRepeatWhileHeld) {
  // A press steps once; a held button repeats after 300 ms and then about
  // every 80 ms of frame time: held for 500 ms that is 1 + 3 steps.
  const ValueCase kCases[] = {
      {"a right press", 50, "20ms pad right\n+100ms pad\n", 51},
      {"a left press", 50, "20ms pad left\n+100ms pad\n", 49},
      {"right held", 50, "20ms pad right\n+500ms pad\n", 54},
      {"left held", 50, "20ms pad left\n+500ms pad\n", 46},
      {"left held at the start stays", 1, "20ms pad left\n+500ms pad\n", 0},
      {"right held at the end stays", 99, "20ms pad right\n+500ms pad\n", 100},
  };
  for (const ValueCase& c : kCases) {
    SCOPED_TRACE(c.name);
    Slidebar* bar = MakeSlidebar(c.start);
    ASSERT_EQ(0, environment->SetFocusWidget(bar, 0));
    RunFrames(3);
    PlayUntil(c.script, 900);
    EXPECT_EQ(c.value, bar->value());
    EXPECT_TRUE(callbacks.ids.empty()) << "the direction buttons fire no callback";
    bar->Destroy();
    RunFrames(3);
    callbacks.Clear();
  }
}

TEST_F(SlideControlsScriptedTest, DraggingTheTwoDimensionalSliderScrollsBothAxes) {
  auto* bar = NewForTest<Scrollbar2d>(page, 0);
  ASSERT_EQ(0, bar->SetSize(Vector4(300.0f, 200.0f, 0.0f, 0.0f)));
  ASSERT_EQ(0, bar->SetContentSize(600.0f, 400.0f));
  ASSERT_EQ(0, bar->SetViewSize(300.0f, 200.0f));
  CallbackRecorder recorded;
  recorded.Watch(bar, {kBar2dDraggedCallback, kBar2dDragBeginCallback, kBar2dDragEndCallback});
  RunFrames(3);
  // The slider is half the track each way (150 x 100) and starts in the
  // top left corner: screen x 330..480, y 172..272.
  const Vector4 start = bar->slider()->position_;
  PlayUntil("20ms touch front 1:400,220\n"
        "60ms touch front 1:430,240\n"
        "100ms touch front 1:460,260\n"
        "140ms touch front 1:480,270\n"
        "200ms touch front\n",
        700);
  EXPECT_EQ(-1, bar->drag_pointer());
  ASSERT_FALSE(recorded.ids.empty());
  EXPECT_EQ(kBar2dDragBeginCallback, recorded.ids.front());
  EXPECT_EQ(kBar2dDragEndCallback, recorded.ids.back());
  EXPECT_GE(recorded.Count(kBar2dDraggedCallback), 1);
  EXPECT_GT(bar->slider()->position_.x, start.x + 40.0f) << "moved right";
  EXPECT_LT(bar->slider()->position_.y, start.y - 20.0f) << "moved down";
  EXPECT_GT(bar->position().x, 0.0f);
  EXPECT_GT(bar->position().y, 0.0f);
}

TEST_F(SlideControlsScriptedTest, AThrownDrawerComesToRestInsideItsRange) {
  auto* drawer = NewForTest<SlidingDrawer>(page, -1);
  ASSERT_EQ(0, drawer->SetSize(Vector4(400.0f, 300.0f, 10.0f, 0.0f)));
  auto* content = NewForTest<Plane>(drawer->content_parent_, 0);
  ASSERT_EQ(0, content->SetSize(Vector4(200.0f, 300.0f, 0.0f, 0.0f)));
  ASSERT_EQ(0, drawer->UpdateLayout(true));
  RunFrames(3);
  ASSERT_EQ(kDrawerMovesX, drawer->scroll_axes_);
  // A fast throw to the right from the content's middle.
  PlayUntil("20ms touch front 1:460,272\n"
        "36ms touch front 1:500,272\n"
        "52ms touch front 1:560,272\n"
        "68ms touch front 1:640,272\n"
        "76ms touch front\n",
        100);
  const float thrown = drawer->content_parent_->position_.x;
  EXPECT_GT(thrown, 20.0f) << "the finger moved the content";
  RunUntil(3000, [] {});
  const float rest = drawer->content_parent_->position_.x;
  EXPECT_LE(rest, 100.0f + 1e-3f) << "clamped into the free range";
  EXPECT_GE(rest, -100.0f - 1e-3f);
  EXPECT_NEAR(100.0f, rest, 1.0f) << "thrown right, it rests at the right end";
  EXPECT_EQ(DragState::kIdle, ScrollDragTracker::Get().state);
}

}  // namespace
}  // namespace qel::widget
