/*
 * Feeds the drag tracker synthetic finger positions and a hand-set clock, then reads back its
 * state, its samples and the positions of the views. Press builds the chain of scroll views under
 * the finger and begins the touch, Move takes one step by the distance since the last point, and
 * Advance moves the time between them. Some tests write the state, axes or samples directly to
 * start in the middle of a drag. Tuning, panels and clock outlive a test, so the fixture sets them
 * up again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/runtime/input/input_manager.h"
#include "framework/runtime/input/touch_panel.h"
#include "framework/widget/classes/scroll_view_base/scroll_clock_testing.h"
#include "framework/widget/classes/scroll_view_base/scroll_drag_tracker.h"
#include "framework/widget/classes/scroll_view_base/scroll_tuning_table.h"
#include "framework/widget/classes/scroll_view_base/scroll_view_base.h"
#include "framework/widget/gesture/flick_params.h"
#include "framework/widget/gesture/gesture_codes.h"
#include "framework/widget/gesture/touch_capture_recognizer.h"
#include "platform/input/input_testing.h"
#include "tests/framework/widget/classes/scroll_view_base/scroll_test_support.h"

namespace qel::widget {
namespace {

using testing::Near2;

constexpr uint64_t kStart = 5000000;
// Microseconds of one frame at 60 Hz, so a movement of 100 units in a frame is a speed of about
// 6000 units a second.
constexpr uint64_t kFrame = 16667;

// A view that records the ends of touch it is given.
class RecordingView : public ScrollViewBase {
 public:
  using ScrollViewBase::ScrollViewBase;
  struct End {
    ScrollViewBase* view;
    int32_t snap_id;
    Vector2 direction;
  };
  // The base class runs first, so the recorded direction is the one it left behind, not the one
  // passed in. A null direction is recorded as a default Vector2.
  void EndTouch(int32_t snap_id, Vector2* direction, const Vector2& velocity) override {
    ScrollViewBase::EndTouch(snap_id, direction, velocity);
    ends->push_back({this, snap_id, direction != nullptr ? *direction : Vector2()});
  }
  // Not owned. Views that share one list leave their entries in the order they were ended. It must
  // be set before a touch ends, because EndTouch writes through it without a check.
  std::vector<End>* ends = nullptr;
};

class ScrollDragTest : public testing::ScrollTest {
 protected:
  void SetUp() override {
    ScrollTest::SetUp();
    // The distances scale with the front panel's length unit: the panels
    // are set up and the tuning built from them, whichever test used it
    // first.
    platform::ResetInputForTesting();
    TouchPanel::SetScreenSize(960, 544);
    TouchPanel::SetScreenMapping(0, 0, 960, 544);
    ASSERT_EQ(0, InputManager::Init(InputManagerParams{0}));
    RebuildScrollTuningForTesting();
    ASSERT_GT(ScrollTuningTable::Get().FrontUnit(), 0.0f);
    now_ = kStart;
    SetScrollNowForTesting(now_);
  }
  void TearDown() override {
    SetScrollNowForTesting(0);
    ScrollTest::TearDown();
    (void)InputManager::Term();
    platform::ResetInputForTesting();
  }
  void Advance(uint64_t us) {
    now_ += us;
    SetScrollNowForTesting(now_);
  }
  // A finger on pointer 0 pressed at (x, y) on `view` (the tracker's press
  // without its recognizers).
  void Press(ScrollViewBase* view, float x, float y) {
    Finger(0, x, y);
    tracker().BuildChain(view);
    for (const ChainEntry& e : tracker().chain) e.view->SetTrackedPointer(0);
    tracker().Begin();
  }
  // The finger moves to (x, y); one drag step with the movement.
  void Move(float x, float y) {
    // Coordinates are absolute, while Step takes a difference. lastPoint is updated here after the
    // step: once pressed at (0, 0), Move(0, 20) and Move(0, 30) step by 20 and then by 10.
    Finger(0, x, y);
    const Vector2 p(x, y);
    tracker().Step(p - tracker().lastPoint);
    tracker().lastPoint = p;
  }
  static ScrollDragTracker& tracker() { return ScrollDragTracker::Get(); }
  static float Unit() { return ScrollTuningTable::Get().DragStartDistance(); }

  uint64_t now_ = 0;
};

// A box is left, top, right, bottom with y pointing up. The outer content is 200 by 1000 and
// overflows vertically, the inner one is 1000 by 100 and overflows horizontally, so both axes come
// from the union over the chain. The plain widget between gets no entry.
TEST_F(ScrollDragTest, TheChainRunsFromTheOutermostToTheTouchedView) {
  ScrollViewBase* outer = MakeView(200, 100, Vector4(-100, 50, 100, -950));
  WidgetBase* plain = NewForTest<WidgetBase>(outer->GetChildContainer());
  ScrollViewBase* inner = MakeView(200, 100, Vector4(-100, 50, 900, -50), plain);
  tracker().BuildChain(inner);
  ASSERT_EQ(2u, tracker().chain.size());
  EXPECT_EQ(outer, tracker().chain[0].view);
  EXPECT_EQ(inner, tracker().chain[1].view);
  EXPECT_EQ(-1, tracker().chain[1].snapId);
  EXPECT_EQ(kAxesBoth, tracker().UnionScrollAxes());
}

TEST_F(ScrollDragTest, OnlyTheInnermostCapturingScrollViewStartsTheTracker) {
  ScrollViewBase* a = MakeView(200, 100, Vector4(-100, 50, 100, -950));
  ScrollViewBase* b = MakeView(200, 100, Vector4(-100, 50, 100, -950));
  HitRecord r;
  r.widget = b;
  r.pointer = 0;
  // The log says the press on pointer 0 landed on b. OnPress returns 0 for both views, so the
  // chain and the state tell whether tracking began.
  environment->hit_log_.push_back(r);
  EXPECT_EQ(0, tracker().OnPress(a, 0));
  EXPECT_TRUE(tracker().chain.empty());
  EXPECT_EQ(0, tracker().OnPress(b, 0));
  EXPECT_EQ(1u, tracker().chain.size());
  EXPECT_EQ(DragState::kPressed, tracker().state);
}

TEST_F(ScrollDragTest, APressCatchesAGlideAsADragAboveTheSquaredSpeed) {
  struct Case {
    const char* name;
    Vector2 velocity;
    DragState state;
    uint32_t axes;
  };
  // The limit applies to the squared length over both axes: 400 * 400 = 160000 stays below 200000,
  // while 400 and 300 together give 160000 + 90000 = 250000 and pass, although 400 alone would
  // not.
  const Case kCases[] = {
      {"500 (250000 > 200000)", {0, 500}, DragState::kDragging, kAxisY},
      {"400 stays pressed", {0, 400}, DragState::kPressed, 0},
      {"both axes moving", {400, 300}, DragState::kDragging, kAxesBoth},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ScrollViewBase* view = MakeView(200, 100, Vector4(-100, 50, 900, -950));
    view->velocity_ = c.velocity;
    Press(view, 0, 0);
    EXPECT_EQ(c.state, tracker().state);
    EXPECT_EQ(c.axes, tracker().axisMode);
    ASSERT_EQ(1u, tracker().samples.size());
    EXPECT_EQ(kDragSampleGlide, tracker().samples[0].kind);
    EXPECT_TRUE(Near2(Vector2(0, 0), view->velocity_));
    // The next case needs an idle tracker, and the chain still points at the view that is
    // destroyed right after.
    tracker().ResetForTesting();
    view->Destroy();
  }
}

TEST_F(ScrollDragTest, TheDragStartsOnlyStrictlyPastTheStartDistance) {
  ScrollViewBase* view = MakeView(200, 100, Vector4(-100, 50, 100, -950));
  Press(view, 0, 0);
  Advance(kFrame);
  Move(0, -Unit());
  EXPECT_EQ(DragState::kPressed, tracker().state);
  EXPECT_TRUE(Near2(Vector2(0, 0), Position(view)));
  Advance(kFrame);
  // Another 0.5 passes the distance. The content follows by that 0.5 alone, so it does not jump by
  // the way already travelled while pressed.
  Move(0, -Unit() - 0.5f);
  EXPECT_EQ(DragState::kDragging, tracker().state);
  EXPECT_EQ(kAxisY, tracker().axisMode);
  EXPECT_TRUE(Near2(Vector2(0, -0.5f), Position(view)));  // a pull past the top end
}

TEST_F(ScrollDragTest, ARestingFingerStopsAGlideAfter67Milliseconds) {
  ScrollViewBase* view = MakeView(200, 100, Vector4(-100, 50, 100, -950));
  Press(view, 0, 0);
  view->velocity_ = Vector2(0, 300);  // set after the press: still gliding
  // 60 ms is under the limit and the glide goes on; the 8 ms added below bring the rest to 68 ms,
  // just over 67.
  Advance(60000);
  Move(0, 0);
  EXPECT_TRUE(Near2(Vector2(0, 300), view->velocity_));
  Advance(8000);
  Move(0, 0);
  EXPECT_TRUE(Near2(Vector2(0, 0), view->velocity_));
}

TEST_F(ScrollDragTest, TheAxisChoiceUnlocksTheSecondAxisEarlyInTheDrag) {
  struct Case {
    const char* name;
    uint64_t after_us;
    Vector2 delta;
    uint32_t axes;
  };
  const float unlock = ScrollTuningTable::Get().AxisUnlockDistance();
  // The factor on the unlock distance falls in a straight line from 1.4 at 0 ms to 0.6 at 134 ms.
  // At 50 ms it is 0.6 + 0.8 * (1 - 0.373) = 1.10, and two cases place the smaller component 1
  // percent to either side of it.
  const float at50 = (0.6f + 0.8f * (1.0f - 50.0f / 134.0f)) * unlock;
  const Case kCases[] = {
      {"a tie is vertical", 0, {10, 10}, kAxisY},
      {"along x", 0, {30, 2}, kAxisX},
      {"diagonal early, beyond the 1.4 factor", 0, {1.5f * unlock, 1.45f * unlock}, kAxesBoth},
      {"at 50 ms just below the threshold", 50000, {at50 * 0.99f, at50 * 2.0f}, kAxisY},
      {"at 50 ms just above it", 50000, {at50 * 1.01f, at50 * 2.0f}, kAxesBoth},
      {"late, the 0.6 factor", 200000, {0.61f * unlock, 3.0f * unlock}, kAxesBoth},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ScrollViewBase* view = MakeView(200, 100, Vector4(-100, 50, 900, -950));
    Press(view, 0, 0);
    Advance(c.after_us);
    // Called without Step, so the start distance plays no part. The 1000 by 1000 content overflows
    // both ways.
    tracker().DecideAxes(c.delta, false);
    EXPECT_EQ(c.axes, tracker().axisMode);
    EXPECT_EQ(DragState::kDragging, tracker().state);
    tracker().ResetForTesting();
    view->Destroy();
  }
}

TEST_F(ScrollDragTest, MovementGoesInnermostFirstAndTheOuterViewTakesTheRest) {
  // Both scroll vertically: the inner content has 100 units to its bottom.
  ScrollViewBase* outer = MakeView(200, 100, Vector4(-100, 50, 100, -950));
  // 200 units of content in a view 100 high leave 100 to scroll, so of the 130 moved below the
  // inner view takes 100 and hands 30 to the outer one.
  ScrollViewBase* inner = MakeView(200, 100, Vector4(-100, 50, 100, -150),
                                   outer->GetChildContainer());
  Press(inner, 0, 0);
  Advance(kFrame);
  Move(0, 130);  // up by 130: the content scrolls towards its bottom
  EXPECT_TRUE(Near2(Vector2(0, 100), Position(inner)));  // stopped at its end
  EXPECT_TRUE(Near2(Vector2(0, 30), Position(outer)));
  EXPECT_EQ(kAxisY, inner->moved_axes_);
  ASSERT_FALSE(tracker().samples.empty());
  EXPECT_TRUE(Near2(Vector2(0, 130), tracker().samples.back().displacement));
}

TEST_F(ScrollDragTest, OneSamplePerFrameAndAtMostSeven) {
  ScrollViewBase* view = MakeView(200, 100, Vector4(-100, 50, 100, -1950));
  Press(view, 0, 0);
  Advance(kFrame);
  Move(0, 20);
  Move(0, 30);  // the same frame: no second sample
  EXPECT_EQ(1u, tracker().samples.size());
  // Ten more frames bring ten more samples; with the first that would be 11, of which seven are
  // kept.
  for (int i = 0; i < 10; ++i) {
    Advance(kFrame);
    Move(0, 40.0f + 10.0f * static_cast<float>(i));
  }
  EXPECT_EQ(7u, tracker().samples.size());
  // A resting finger adds a still sample each frame.
  Advance(kFrame);
  tracker().Refresh(view);
  EXPECT_TRUE(Near2(Vector2(0, 0), tracker().samples.back().displacement));
  EXPECT_EQ(kFrame, tracker().samples.back().elapsed);
}

TEST_F(ScrollDragTest, ADirectScrollMovesPastTheRangeAndLeavesTheMovedAxes) {
  ScrollViewBase* view = MakeView(200, 100, Vector4(-100, 50, 100, -950));
  Press(view, 0, 0);
  tracker().state = DragState::kDragging;
  tracker().axisMode = kAxesBoth;
  tracker().direct = 1;
  tracker().Step(Vector2(-40, -60));
  // The content is as wide as the view and already at its top end, yet it moves by the full step
  // on both axes: direct mode applies neither the range nor the overflow test.
  EXPECT_TRUE(Near2(Vector2(-40, -60), Position(view)));
  EXPECT_EQ(0u, view->moved_axes_);
}

TEST_F(ScrollDragTest, TheReleaseEndsEveryViewInnermostFirst) {
  std::vector<RecordingView::End> ends;
  auto* outer = MakeView<RecordingView>(200, 100, Vector4(-100, 50, 100, -950));
  auto* inner = MakeView<RecordingView>(200, 100, Vector4(-100, 50, 900, -50),
                                        outer->GetChildContainer());
  outer->ends = inner->ends = &ends;
  struct Case {
    const char* name;
    Vector2 step;  // the last frame's movement, over one frame
    Vector2 direction;
    bool with_snap_ids;
  };
  // Over one frame, 0.5 is a speed of about 30 units a second and -100 one of about -6000. The
  // direction handed to the views has the opposite sign of the movement, so a step along -x gives
  // +x.
  const Case kCases[] = {
      {"a slow release", {0, 0.5f}, {0, 0}, false},
      {"a fast release along -x hands +x on", {-100, 20}, {100 * 60, 0}, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ends.clear();
    Press(inner, 0, 0);
    tracker().state = DragState::kDragging;
    tracker().axisMode = kAxesBoth;
    // Drops what the press may have recorded, so the release speed comes from the two equal
    // samples below.
    tracker().samples.clear();
    tracker().AddSample(DragSample{c.step, kFrame, kDragSampleMeasured});
    tracker().AddSample(DragSample{c.step, kFrame, kDragSampleMeasured});
    tracker().End();
    ASSERT_EQ(2u, ends.size());
    EXPECT_EQ(inner, ends[0].view);
    EXPECT_EQ(outer, ends[1].view);
    EXPECT_EQ(DragState::kIdle, tracker().state);
    EXPECT_TRUE(tracker().chain.empty());
    if (!c.with_snap_ids) {
      EXPECT_EQ(-1, ends[0].snap_id);
      EXPECT_TRUE(Near2(Vector2(0, 0), ends[0].direction));
    } else {
      // The inner view scrolls x: it keeps the dominant x direction; the
      // outer one does not and loses it.
      EXPECT_GT(ends[0].direction.x, 0.0f);
      EXPECT_FLOAT_EQ(0.0f, ends[0].direction.y);
      EXPECT_FLOAT_EQ(0.0f, ends[1].direction.x);
      EXPECT_LT(inner->velocity_.x, 0.0f);  // the glide goes on innermost
    }
  }
}

TEST_F(ScrollDragTest, TheFrontRecognizerTuningShrinksForShortVerticalViews) {
  FlickParams params;
  ScrollTuningTable::Get().FillRecognizer(&params, false, 1, 300.0f);
  // t runs from 0 at a height of 277 to 1 at 277 + 133.5 = 410.5. At 300 it is 23 / 133.5 = 0.172,
  // which gives a resolveDistanceX of 12 + 8 * 0.172 = 13.38 on the way from 12 to 20.
  const float t = (300.0f - 277.0f) / 133.5f;
  EXPECT_NEAR(12.0f + 8.0f * t, params.resolveDistanceX, 1e-4f);
  EXPECT_NEAR(12.0f + 3.0f * t, params.resolveDistanceY, 1e-4f);
  EXPECT_NEAR(150.0f + 80.0f * t, params.flingSpeed, 1e-3f);
  EXPECT_NEAR(30.0f + 20.0f * t, params.motionParamA, 1e-4f);
  EXPECT_FLOAT_EQ(50.0f, params.longDistanceX);
  EXPECT_FLOAT_EQ(2.3f, params.sampleStep);
  EXPECT_EQ(1, params.axisMode);
  FlickParams rear;
  ScrollTuningTable::Get().FillRecognizer(&rear, true, 1, 300.0f);
  EXPECT_NEAR(12.0f + 18.0f * t, rear.resolveDistanceX, 1e-4f);
  FlickParams tall;
  ScrollTuningTable::Get().FillRecognizer(&tall, false, 2, 300.0f);
  // With axis mode 2 the same height of 300 shrinks nothing: the distance is the full 20.
  EXPECT_FLOAT_EQ(20.0f, tall.resolveDistanceX);
}

// A rear press on a view that can scroll puts the capture and tracking
// recognizers of the rear pointer on it, and the flick recognizer only
// where the content overflows; a view that cannot scroll gets none.
TEST_F(ScrollDragTest, ARearPressAttachesTheRearRecognizersOfTheOutermostView) {
  struct Case {
    const char* name;
    Vector4 box;
    uint32_t default_dir;
    bool capture_and_track;
    bool flick;
  };
  const Case cases[] = {
      {"overflowing", Vector4(-100, 50, 100, -950), 0, true, true},
      {"fits, scrolls by its direction", Vector4(-100, 50, 100, -50), kAxisY, true, false},
      {"fits, no direction", Vector4(-100, 50, 100, -50), 0, false, false},
  };
  ListenerTable* rear = environment->TouchSource(1);
  ASSERT_NE(nullptr, rear);
  // Each case on a pointer of its own: the listeners of a view stay in the
  // table until their pointer is stepped, and a new view may take the
  // address of the last one.
  int32_t pointer = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ++pointer;
    ScrollViewBase* outer = MakeView(200, 100, c.box);
    outer->SetDefaultDir(c.default_dir);
    ScrollViewBase* inner =
        MakeView(100, 50, Vector4(-50, 25, 50, -25), outer->GetChildContainer());
    // The press lands on the inner view, whose content fits exactly; the listeners are expected on
    // the outermost view of its chain.
    tracker().BeginRearTouch(inner, pointer);
    const auto id = reinterpret_cast<uintptr_t>(outer);
    SharedRef<Listener> capture = rear->Find(pointer, kTouchCaptureListenerKey, id);
    EXPECT_EQ(c.capture_and_track, capture.Get() != nullptr);
    if (capture.Get() != nullptr) {
      EXPECT_NE(nullptr, dynamic_cast<TouchCaptureRecognizer*>(capture.Get()));
    }
    EXPECT_EQ(c.capture_and_track, rear->Find(pointer, kTrackListenerKey, id).Get() != nullptr);
    EXPECT_EQ(c.flick, rear->Find(pointer, kFlickListenerKey, id).Get() != nullptr);
    EXPECT_EQ(nullptr, rear->Find(pointer, kTouchCaptureListenerKey,
                                  reinterpret_cast<uintptr_t>(inner)).Get());
    outer->Destroy();
    frames->Run(2);
  }
}

TEST_F(ScrollDragTest, DestroyingTheOutermostViewEndsTheDrag) {
  ScrollViewBase* outer = MakeView(200, 100, Vector4(-100, 50, 100, -950));
  ScrollViewBase* inner = MakeView(200, 100, Vector4(-100, 50, 100, -150),
                                   outer->GetChildContainer());
  Press(inner, 0, 0);
  // Destroying a view in mid-touch takes out its own entry and leaves the rest of the chain. The
  // drag ends when the last entry goes, with no call of End from here.
  inner->Destroy();
  ASSERT_EQ(1u, tracker().chain.size());
  outer->Destroy();
  EXPECT_TRUE(tracker().chain.empty());
  EXPECT_EQ(DragState::kIdle, tracker().state);
}

}  // namespace
}  // namespace qel::widget
