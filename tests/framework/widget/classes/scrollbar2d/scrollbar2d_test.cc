// The two-dimensional scroll bar: the slider's size and place from the
// content, view and position per axis, its tracking limits, the refused
// sizes, and drags through the slider's tracking callbacks.
#include "framework/widget/classes/scrollbar2d/scrollbar2d.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/drawobj/base/draw_obj.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/classes/widget_class_result.h"
#include "framework/widget/event/event_handler.h"
#include "framework/widget/event/widget_event.h"
#include "framework/widget/gesture/gesture_codes.h"
#include "framework/widget/widget_result.h"
#include "tests/framework/widget/classes/class_test_support.h"

namespace qel::widget {
namespace {

using testing::CallbackRecorder;

constexpr uint32_t kPanelDown = 0x41;

class Scrollbar2dTest : public testing::PageTest {
 protected:
  // A bar 200 x 100.
  Scrollbar2d* MakeBar() {
    auto* b = NewForTest<Scrollbar2d>(page, 0);
    EXPECT_EQ(0, b->SetSize(Vector4(200, 100, 0, 0)));
    callbacks.Watch(b, {kBar2dDraggedCallback, kBar2dDragBeginCallback, kBar2dDragEndCallback});
    return b;
  }
  void SliderGesture(Scrollbar2d* bar, uint32_t gesture, int32_t finger) {
    WidgetEvent event(kEventGesture, 0x10000, 0x100000,
                      static_cast<uint32_t>(finger) | gesture << 8, 0, 0, 0, 0);
    (void)bar->slider()->FireCallback(GestureCallbackId(gesture), &event);
    (void)frames->Drain();
  }
  static float Left(Scrollbar2d* bar) {
    return bar->slider()->position_.x - bar->slider()->size_.x * 0.5f;
  }
  static float Right(Scrollbar2d* bar) {
    return bar->slider()->position_.x + bar->slider()->size_.x * 0.5f;
  }
  static float Top(Scrollbar2d* bar) {
    return bar->slider()->position_.y + bar->slider()->size_.y * 0.5f;
  }

  CallbackRecorder callbacks;
};

TEST_F(Scrollbar2dTest, TheSliderShowsBothAxesAtOnce) {
  struct Case {
    const char* name;
    float cx, cy, vx, vy, px, py;
    float w, h;               // slider size
    float left, right, top;   // slider edges in the 200 x 100 bar
    float stored_x, stored_y;
  };
  const Case kCases[] = {
      {"a quarter wide, full height", 400, 300, 100, 300, 0, 50, 50, 100, -100, -50, 50, 0, 0},
      {"at the right end", 400, 300, 100, 300, 300, 0, 50, 100, 50, 100, 50, 300, 0},
      {"past the ends is clamped", 400, 400, 100, 200, 900, -5, 50, 50, 50, 100, 50, 300, 0},
      {"half down", 100, 400, 100, 100, 0, 150, 200, 25, -100, 100, 12.5f, 0, 150},
      {"a view larger than the content fills", 50, 50, 300, 300, 10, 10, 200, 100, -100, 100, 50,
       0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Scrollbar2d* bar = MakeBar();
    ASSERT_EQ(0, bar->SetContentSize(c.cx, c.cy));
    ASSERT_EQ(0, bar->SetViewSize(c.vx, c.vy));
    ASSERT_EQ(0, bar->SetScrollPosition(c.px, c.py, false));
    EXPECT_NEAR(c.w, bar->slider()->size_.x, 1e-3f);
    EXPECT_NEAR(c.h, bar->slider()->size_.y, 1e-3f);
    EXPECT_NEAR(c.left, Left(bar), 1e-3f);
    EXPECT_NEAR(c.right, Right(bar), 1e-3f);
    EXPECT_NEAR(c.top, Top(bar), 1e-3f);
    EXPECT_FLOAT_EQ(c.stored_x, bar->position().x);
    EXPECT_FLOAT_EQ(c.stored_y, bar->position().y);
    // The tracking keeps the slider's centre inside the bar's free room.
    const PointerLimits* limits = bar->slider()->one_pointer_limits_.get();
    ASSERT_NE(nullptr, limits);
    EXPECT_NEAR(-(200 - c.w) / 2, limits->min[0], 1e-3f);
    EXPECT_NEAR((200 - c.w) / 2, limits->max[0], 1e-3f);
    EXPECT_NEAR(-(100 - c.h) / 2, limits->min[1], 1e-3f);
    EXPECT_NEAR((100 - c.h) / 2, limits->max[1], 1e-3f);
    bar->Destroy();
  }
}

TEST_F(Scrollbar2dTest, SizesMustBePositiveOnBothAxes) {
  Scrollbar2d* bar = MakeBar();
  ASSERT_EQ(0, bar->SetContentSize(400, 300));
  struct Case {
    const char* name;
    float x, y;
  };
  const Case kCases[] = {{"zero y", 100, 0}, {"zero x", 0, 100}, {"negative", -1, 5}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(kWidgetClassOutOfRange, bar->SetContentSize(c.x, c.y));
    EXPECT_EQ(kWidgetClassOutOfRange, bar->SetViewSize(c.x, c.y));
    EXPECT_FLOAT_EQ(400.0f, bar->content_size().x);
    EXPECT_FLOAT_EQ(300.0f, bar->content_size().y);
  }
  EXPECT_EQ(kWidgetClassOutOfRange, bar->SetAnimation(0.0f, 1));
  EXPECT_FLOAT_EQ(150.0f, bar->animation_time());
  EXPECT_EQ(0, bar->SetAnimation(80.0f, 2));
  EXPECT_EQ(2u, bar->animation_curve());
}

TEST_F(Scrollbar2dTest, PartsResolveToTheBarAndTheSlider) {
  Scrollbar2d* bar = MakeBar();
  uint8_t slot = 9;
  EXPECT_EQ(bar, bar->ResolvePart(kBar2dPartTrack, &slot));
  EXPECT_EQ(0, slot);
  EXPECT_EQ(bar->slider(), bar->ResolvePart(kBar2dPartSlider, &slot));
  EXPECT_EQ(nullptr, bar->ResolvePart(2, &slot));
  EXPECT_EQ(0, bar->SetPartColor(Vector4(1, 0, 0, 1), kBar2dPartSlider));
  Vector4 colour;
  EXPECT_EQ(0, bar->GetPartColor(&colour, kBar2dPartSlider));
  EXPECT_FLOAT_EQ(1.0f, colour.x);
  EXPECT_FLOAT_EQ(0.0f, colour.y);
  EXPECT_EQ(-1, bar->SetPartColor(Vector4(1, 0, 0, 1), 2));
  ASSERT_EQ(2, bar->parts().Count());
  EXPECT_EQ(bar, bar->parts()[0]);
}

TEST_F(Scrollbar2dTest, DraggingTheSliderScrollsBothAxes) {
  Scrollbar2d* bar = MakeBar();
  ASSERT_EQ(0, bar->SetContentSize(400, 400));
  ASSERT_EQ(0, bar->SetViewSize(100, 200));
  // A press on the track makes the slider take the finger; a second press
  // while it drags is left alone.
  WidgetEvent press(kPanelDown, 0x10000, 0x100000, 2, 0, 0, 0, 0);
  EXPECT_TRUE(bar->HandleBarTouch(&press));
  EXPECT_TRUE(press.IsConsumed());
  SliderGesture(bar, kGestureTrackStart, 2);
  EXPECT_EQ(2, bar->drag_pointer());
  WidgetEvent second(kPanelDown, 0x10000, 0x100000, 3, 0, 0, 0, 0);
  EXPECT_FALSE(bar->HandleBarTouch(&second));
  EXPECT_FALSE(second.IsConsumed());
  // The slider (50 x 50) moved to the right end and halfway down.
  ASSERT_EQ(0, bar->slider()->SetPosition(Vector4(75, 0, 0, 1)));
  SliderGesture(bar, kGestureTrackMove, 2);
  EXPECT_NEAR(300.0f, bar->position().x, 1e-3f);
  EXPECT_NEAR(100.0f, bar->position().y, 1e-3f);
  // Held against the limit: no change, no callback.
  SliderGesture(bar, kGestureTrackMove, 2);
  SliderGesture(bar, kGestureTrackSuspended, 2);
  EXPECT_EQ(-1, bar->drag_pointer());
  EXPECT_EQ((std::vector<int32_t>{kBar2dDragBeginCallback, kBar2dDraggedCallback,
                                  kBar2dDragEndCallback}),
            callbacks.ids);
  EXPECT_EQ((std::vector<int32_t>{0, 0, 1}), callbacks.params);
}

TEST_F(Scrollbar2dTest, OnlyPressesAreTaken) {
  Scrollbar2d* bar = MakeBar();
  WidgetEvent move(0x44, 0x10000, 0x100000, 0, 0, 0, 0, 0);
  EXPECT_FALSE(bar->HandleBarTouch(&move));
  EXPECT_FALSE(move.IsConsumed());
}

}  // namespace
}  // namespace qel::widget
