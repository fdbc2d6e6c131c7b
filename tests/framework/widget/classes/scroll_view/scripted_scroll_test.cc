// Scroll views driven by input scripts through the whole input path on the
// virtual clock: the front panel's reports become panel touches offered to
// the screens, the camera's ray finds the view, and the frames run the
// views' updates and pre-draws.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/runtime/input/input_manager.h"
#include "framework/runtime/timer/frame_timer.h"
#include "framework/widget/classes/scroll_view/scroll_view.h"
#include "framework/widget/classes/scroll_view_base/scroll_drag_tracker.h"
#include "framework/widget/classes/scroll_view_base/scroll_view_parent.h"
#include "framework/widget/screen/ui_system.h"
#include "tests/framework/widget/classes/scripted_page_test.h"
#include "tests/framework/widget/widget_test_support.h"

namespace qel::widget {
namespace {

class ScriptedScrollTest : public testing::ScriptedPageTest {
 protected:
  // A view of 400 x 300 at the screen's centre over a column of rows, each
  // 100 high and 400 wide (`rows` of them, the first at the top).
  ScrollView* Column(WidgetBase* parent, int rows, float w = 400.0f, float h = 300.0f) {
    auto* view = NewForTest<ScrollView>(parent, 0);
    EXPECT_EQ(0, view->SetSize(Vector4(w, h, 10.0f, 0.0f)));
    for (int i = 0; i < rows; ++i) {
      auto* row = NewForTest<WidgetBase>(view->GetChildContainer());
      EXPECT_EQ(0, row->SetSize(Vector4(w, 100.0f, 0.0f, 0.0f)));
      EXPECT_EQ(0, row->SetPosition(Vector4(0.0f, h * 0.5f - 50.0f - 100.0f * i, 0.0f, 0.0f)));
    }
    view->UpdateViewBox();
    return view;
  }

  // Frames until `ms` after the script's start, recording the content's
  // y position after each.
  std::vector<float> RunUntilMs(uint32_t ms, ScrollViewBase* view) {
    std::vector<float> ys;
    RunUntil(ms, [&]() { ys.push_back(view->ContentPosition().y); });
    return ys;
  }
};

TEST_F(ScriptedScrollTest, ADragMovesTheContentWithTheFingerAndTheReleaseLetsItGlide) {
  ScrollView* view = Column(page, 10);
  RunFrames(2);
  ASSERT_EQ(kAxisY, view->GetScrollAxes());
  // Screen y grows downwards: the finger goes up by 120 over 200 ms.
  Play(
      "20ms touch front 1:480,300\n"
      "60ms touch front 1:480,280\n"
      "100ms touch front 1:480,250\n"
      "140ms touch front 1:480,220\n"
      "180ms touch front 1:480,200\n"
      "220ms touch front 1:480,180\n"
      "240ms touch front\n");
  const std::vector<float> during = RunUntilMs(225, view);
  ScrollDragTracker& tracker = ScrollDragTracker::Get();
  EXPECT_EQ(DragState::kDragging, tracker.state);
  const float dragged = view->ContentPosition().y;
  EXPECT_GT(dragged, 60.0f);
  EXPECT_LE(dragged, 121.0f);
  // The content never moved backwards while the finger went one way.
  for (size_t i = 1; i < during.size(); ++i) EXPECT_GE(during[i], during[i - 1] - 1e-3f);
  const std::vector<float> after = RunUntilMs(2000, view);
  EXPECT_EQ(DragState::kIdle, tracker.state);
  EXPECT_EQ(-1, view->tracked_pointer_);
  ASSERT_FALSE(after.empty());
  EXPECT_GT(after.back(), dragged);  // it glided on after the release
  EXPECT_LE(after.back(), 700.0f + 1e-3f);  // and stays in the range
  EXPECT_TRUE(std::isfinite(after.back()));
}

TEST_F(ScriptedScrollTest, AFlickGlidesFrameByFrameAsTheDecelerationSays) {
  ScrollView* view = Column(page, 40);
  RunFrames(2);
  Play(
      "20ms touch front 1:480,400\n"
      "40ms touch front 1:480,360\n"
      "60ms touch front 1:480,310\n"
      "80ms touch front 1:480,250\n"
      "90ms touch front\n");
  (void)RunUntilMs(120, view);
  const std::vector<float> ys = RunUntilMs(600, view);
  ASSERT_GT(ys.size(), 10u);
  // Each frame's movement d follows d' = d - (20 + 4 |d| / dt) dt^2 until
  // the speed falls below 12 units per second.
  const float dt = 1.0f / 60.0f;
  int checked = 0;
  for (size_t i = 2; i < ys.size(); ++i) {
    const float d0 = ys[i - 1] - ys[i - 2];
    const float d1 = ys[i] - ys[i - 1];
    if (std::fabs(d0) / dt < 60.0f) break;
    const float expected = d0 - (20.0f + 4.0f * std::fabs(d0) / dt) * dt * dt;
    EXPECT_NEAR(expected, d1, 0.02f + std::fabs(d0) * 1e-3f) << "frame " << i;
    ++checked;
  }
  EXPECT_GT(checked, 5);
  EXPECT_GT(ys.back(), 200.0f);
}

TEST_F(ScriptedScrollTest, APressOnGlidingContentStopsItAndKeepsTheFinger) {
  ScrollView* view = Column(page, 40);
  RunFrames(2);
  view->velocity_ = Vector2(0.0f, 900.0f);
  RunFrames(3);
  ASSERT_GT(view->ContentPosition().y, 10.0f);
  Play("20ms touch front 1:480,272\n300ms touch front 1:480,272\n320ms touch front\n");
  (void)RunUntilMs(60, view);
  EXPECT_EQ(view, environment->capture(0, 0).owner);
  const float held = view->ContentPosition().y;
  (void)RunUntilMs(250, view);
  EXPECT_NEAR(held, view->ContentPosition().y, 1e-3f);  // a resting finger holds it
  EXPECT_TRUE(view->velocity_.x == 0.0f && view->velocity_.y == 0.0f);
  (void)RunUntilMs(600, view);
  EXPECT_EQ(DragState::kIdle, ScrollDragTracker::Get().state);
  EXPECT_EQ(nullptr, environment->capture(0, 0).owner);
}

TEST_F(ScriptedScrollTest, APullPastTheEndSpringsBack) {
  ScrollView* view = Column(page, 10);
  RunFrames(2);
  // The finger goes down by 150 from the start: past the top end.
  Play(
      "20ms touch front 1:480,200\n"
      "60ms touch front 1:480,260\n"
      "100ms touch front 1:480,320\n"
      "140ms touch front 1:480,350\n"
      "400ms touch front 1:480,350\n"
      "420ms touch front\n");
  (void)RunUntilMs(410, view);
  EXPECT_LT(view->ContentPosition().y, -50.0f);  // pulled past the top
  Vector4 offset;
  Vector4 scale;
  view->ComputeOverscrollStretch(&offset, &scale);
  EXPECT_GT(scale.y, 1.0f);
  (void)RunUntilMs(2000, view);
  EXPECT_NEAR(0.0f, view->ContentPosition().y, 1e-3f);
  EXPECT_EQ(DragState::kIdle, ScrollDragTracker::Get().state);
}

TEST_F(ScriptedScrollTest, AHorizontalStripInAVerticalViewTakesOnlySidewaysDrags) {
  ScrollView* outer = Column(page, 10);
  auto* strip = NewForTest<ScrollView>(outer->GetChildContainer(), 0);
  ASSERT_EQ(0, strip->SetSize(Vector4(400, 100, 0, 0)));
  ASSERT_EQ(0, strip->SetPosition(Vector4(0, 100, 0, 1)));
  strip->SetManualViewBox(Vector4(-200, 50, 1400, -50));
  strip->UpdateViewBox();
  RunFrames(2);
  ASSERT_EQ(kAxisX, strip->GetScrollAxes());
  // Left by 100 on the strip: the strip scrolls, the outer view does not.
  Play(
      "20ms touch front 1:500,172\n"
      "60ms touch front 1:470,172\n"
      "100ms touch front 1:430,172\n"
      "140ms touch front 1:400,172\n"
      "400ms touch front 1:400,172\n"
      "420ms touch front\n");
  (void)RunUntilMs(300, strip);
  EXPECT_LT(strip->ContentPosition().x, -30.0f);
  EXPECT_NEAR(0.0f, outer->ContentPosition().y, 1e-3f);
  (void)RunUntilMs(2000, strip);
  const float strip_x = strip->ContentPosition().x;
  // Up by 80 on the strip: the outer view scrolls, the strip does not.
  Play(
      "20ms touch front 1:480,172\n"
      "60ms touch front 1:480,150\n"
      "100ms touch front 1:480,120\n"
      "140ms touch front 1:480,92\n"
      "400ms touch front 1:480,92\n"
      "420ms touch front\n");
  (void)RunUntilMs(300, strip);
  EXPECT_GT(outer->ContentPosition().y, 30.0f);
  EXPECT_NEAR(strip_x, strip->ContentPosition().x, 1e-3f);
}

TEST_F(ScriptedScrollTest, ARearDragScrollsTheFrontmostOfTwoOverlappingViews) {
  // The application takes the rear panel's touches, which the environment
  // leaves unregistered.
  ASSERT_EQ(0, InputManager::AddListener(environment->rear_touch_source_));
  ScrollView* back = Column(page, 10);
  ScrollView* front = Column(page, 10);
  for (ScrollView* v : {back, front}) v->SetRearTouchEnabled(1);
  RunFrames(2);
  // The finger on the back of the console goes up by 120 over 200 ms.
  Play(
      "20ms touch back 1:480,300\n"
      "60ms touch back 1:480,280\n"
      "100ms touch back 1:480,250\n"
      "140ms touch back 1:480,220\n"
      "180ms touch back 1:480,200\n"
      "220ms touch back 1:480,180\n"
      "400ms touch back 1:480,180\n"
      "420ms touch back\n");
  (void)RunUntilMs(410, front);
  EXPECT_GT(front->ContentPosition().y, 30.0f) << "the front view follows the rear finger";
  EXPECT_NEAR(0.0f, back->ContentPosition().y, 1e-3f) << "the view behind it stays";
  (void)RunUntilMs(2000, front);
  EXPECT_EQ(DragState::kIdle, ScrollDragTracker::Get().state);
  EXPECT_NEAR(0.0f, back->ContentPosition().y, 1e-3f);
  (void)InputManager::RemoveListener(environment->rear_touch_source_);
}

}  // namespace
}  // namespace qel::widget
