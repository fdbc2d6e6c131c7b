// The slide bar and the touch progress bar driven by input scripts through
// the whole input path, as a person drags them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/classes/image_slidebar/image_slidebar.h"
#include "framework/widget/classes/progress_bar_touch/progressbar_touch.h"
#include "framework/widget/classes/progress_bar_touch/progressbar_touch_slider.h"
#include "framework/widget/classes/widget_class_result.h"
#include "tests/framework/widget/classes/class_test_support.h"
#include "tests/framework/widget/classes/scripted_page_test.h"

namespace qel::widget {
namespace {

using ScriptedSlideControlsTest = testing::ScriptedPageTest;

TEST_F(ScriptedSlideControlsTest, DraggingAcrossASlideBarChoosesTheStepsUnderTheFinger) {
  auto* bar = NewForTest<ImageSlidebar>(page, 0);
  ASSERT_EQ(0, bar->SetSize(Vector4(500.0f, 60.0f, 0.0f, 0.0f)));
  testing::CallbackRecorder callbacks;
  callbacks.Watch(bar, {kImageSlidebarCallbackStart, kImageSlidebarCallbackChanged,
                        kImageSlidebarCallbackEnd});
  RunFrames(2);
  // The bar spans screen x 230..730: the middle is step 3, then the finger
  // goes right to 700 (step 5) and lifts.
  Script(
      "20ms touch front 1:480,272\n"
      "60ms touch front 1:560,272\n"
      "100ms touch front 1:640,272\n"
      "140ms touch front 1:700,272\n"
      "180ms touch front\n");
  RunFrames(20);
  EXPECT_EQ(5, bar->index());
  EXPECT_EQ(-1, bar->touch_pointer());
  ASSERT_FALSE(callbacks.ids.empty());
  EXPECT_EQ(kImageSlidebarCallbackStart, callbacks.ids.front());
  EXPECT_EQ(kImageSlidebarCallbackEnd, callbacks.ids.back());
  EXPECT_GE(callbacks.Count(kImageSlidebarCallbackChanged), 2);
}

TEST_F(ScriptedSlideControlsTest, DraggingTheSliderSetsBar0AndRefusesTheProgram) {
  auto* bar = NewForTest<ProgressbarTouch>(page, 0);
  ASSERT_EQ(0, bar->SetSize(Vector4(400.0f, 60.0f, 0.0f, 0.0f)));
  ASSERT_EQ(0, bar->SetPartSize(Vector4(40.0f, 40.0f, 0.0f, 0.0f), kProgressPartSlider));
  testing::CallbackRecorder callbacks;
  callbacks.Watch(bar, {kTouchBarCallbackStart, kTouchBarCallbackMove, kTouchBarCallbackEnd,
                        kTouchBarCallbackChanged});
  RunFrames(2);
  // The slider starts at the left end (screen x 280); the finger takes it
  // to the middle of the bar.
  Script(
      "20ms touch front 1:282,272\n"
      "60ms touch front 1:330,272\n"
      "100ms touch front 1:400,272\n"
      "140ms touch front 1:480,272\n");
  RunFrames(10);
  const bool dragging = bar->dragging_pointer() >= 0;
  if (dragging) {
    EXPECT_EQ(kWidgetClassUserDragging, bar->SetValue(0, 0, 10.0f));
  }
  Script("0ms touch front\n");
  RunFrames(6);
  EXPECT_TRUE(dragging) << "the slider took the finger";
  EXPECT_EQ(-1, bar->dragging_pointer());
  EXPECT_NEAR(50.0f, bar->GetValue(0), 2.0f);
  ASSERT_FALSE(callbacks.ids.empty());
  EXPECT_EQ(kTouchBarCallbackStart, callbacks.ids.front());
  EXPECT_EQ(kTouchBarCallbackEnd, callbacks.ids.back());
  EXPECT_GE(callbacks.Count(kTouchBarCallbackChanged), 1);
}

}  // namespace
}  // namespace qel::widget
