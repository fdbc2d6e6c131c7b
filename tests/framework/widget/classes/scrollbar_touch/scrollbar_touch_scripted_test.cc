// A touch scroll bar in a scroll view driven by input scripts through the
// whole input path on the virtual clock: the front panel's reports become
// touches that the camera's ray delivers to the bar's track or its slider.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/classes/scroll_view/scroll_view.h"
#include "framework/widget/classes/scroll_view_base/scroll_drag_tracker.h"
#include "framework/widget/classes/scrollbar_touch/scrollbar_touch.h"
#include "tests/framework/widget/classes/class_test_support.h"
#include "tests/framework/widget/classes/scripted_page_test.h"

namespace qel::widget {
namespace {

using testing::CallbackRecorder;

// A view of 400 x 300 at the screen's centre over ten rows 100 high, with a
// touch bar 20 wide along its right edge: x 172..192 of the view (screen x
// 652..672), 288 long (y -144..144), its slider 86.4 long from the top.
class ScrollbarTouchScriptedTest : public testing::ScriptedPageTest {
 protected:
  void SetUp() override {
    ScriptedPageTest::SetUp();
    ScrollDragTracker::Get().ResetForTesting();
    view = NewForTest<ScrollView>(page, 0);
    ASSERT_EQ(0, view->SetSize(Vector4(400.0f, 300.0f, 10.0f, 0.0f)));
    for (int i = 0; i < 10; ++i) {
      auto* row = NewForTest<WidgetBase>(view->GetChildContainer());
      ASSERT_EQ(0, row->SetSize(Vector4(400.0f, 100.0f, 0.0f, 0.0f)));
      ASSERT_EQ(0, row->SetPosition(Vector4(0.0f, 100.0f - 100.0f * i, 0.0f, 0.0f)));
    }
    view->UpdateViewBox();
    bar = NewForTest<ScrollbarTouch>(view, 0);
    ASSERT_EQ(0, bar->SetSize(Vector4(20.0f, 0.0f, 0.0f, 0.0f)));
    view->SetVerticalBar(bar);
    callbacks.Watch(bar, {kBarDragBeginCallback, kBarDragEndCallback});
    RunFrames(2);
    ASSERT_FLOAT_EQ(288.0f, bar->size_.y);
    ASSERT_FLOAT_EQ(1000.0f, bar->content_length());
  }
  void TearDown() override {
    ScrollDragTracker::Get().ResetForTesting();
    ScriptedPageTest::TearDown();
  }
  // Frames until `ms` after the script's start; the content's y after each.
  std::vector<float> Until(uint32_t ms) {
    std::vector<float> ys;
    RunUntil(ms, [&]() { ys.push_back(view->ContentPosition().y); });
    return ys;
  }

  ScrollView* view = nullptr;
  ScrollbarTouch* bar = nullptr;
  CallbackRecorder callbacks;
};

TEST_F(ScrollbarTouchScriptedTest, ATapOnTheTrackPagesTheContentAndHoldingPagesOnToTheEnd) {
  // A tap below the slider: one page of 0.8 x 300.
  Play("20ms touch front 1:662,392\n40ms touch front\n");
  (void)Until(30);
  EXPECT_NEAR(240.0f, view->ContentPosition().y, 1e-3f);
  EXPECT_NEAR(240.0f, bar->GetScrollPosition(), 1e-3f);
  EXPECT_EQ(0, bar->base_pointer());
  (void)Until(300);
  EXPECT_EQ(-1, bar->base_pointer());
  EXPECT_NEAR(240.0f, view->ContentPosition().y, 1e-3f);
  // Held: the repeats page on to the end, where the finger is on the
  // slider.
  Play("20ms touch front 1:662,402\n1000ms touch front 1:662,402\n1020ms touch front\n");
  const std::vector<float> ys = Until(1100);
  EXPECT_NEAR(700.0f, view->ContentPosition().y, 1e-3f);
  EXPECT_EQ(-1, bar->base_pointer());
  for (size_t i = 1; i < ys.size(); ++i) EXPECT_GE(ys[i], ys[i - 1]);
  EXPECT_TRUE(callbacks.ids.empty());  // no slider drag
}

TEST_F(ScrollbarTouchScriptedTest, DraggingTheSliderScrollsTheContentToItsPlace) {
  // The slider's centre is at y 100.8 (screen 171); down by 100 puts it at
  // y 0.8: position (0.35 - 0.8 / 288) x 1000.
  Play(
      "20ms touch front 1:662,171\n"
      "60ms touch front 1:662,190\n"
      "100ms touch front 1:662,230\n"
      "140ms touch front 1:662,260\n"
      "180ms touch front 1:662,271\n"
      "300ms touch front 1:662,271\n"
      "320ms touch front\n");
  (void)Until(250);
  EXPECT_EQ(0, bar->slider_pointer());
  EXPECT_NEAR(0.8f, bar->slider()->position_.y, 1.0f);
  EXPECT_NEAR(347.2f, bar->GetScrollPosition(), 4.0f);
  EXPECT_NEAR(bar->GetScrollPosition(), view->ContentPosition().y, 1e-3f);
  (void)Until(600);
  EXPECT_EQ(-1, bar->slider_pointer());
  EXPECT_EQ((std::vector<int32_t>{kBarDragBeginCallback, kBarDragEndCallback}), callbacks.ids);
  EXPECT_EQ(0, callbacks.params.back());
  // The content stays where the slider left it.
  EXPECT_NEAR(347.2f, view->ContentPosition().y, 4.0f);
}

}  // namespace
}  // namespace qel::widget
