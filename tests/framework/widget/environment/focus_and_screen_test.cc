/*
 * Checks which widget takes the focus and how that is announced, then the geometry behind touch
 * and rays, and last the screen clip, the view stack and the display settings. A pad direction
 * scores candidates, moves the focus to the best one and records the move in the slot's history,
 * while notices wait in the environment's deferred events. The view stack is static, so its test
 * empties it first and frees it at the end.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/runtime/input/touch_panel.h"
#include "framework/widget/base/widget_globals.h"
#include "framework/widget/environment/environment.h"
#include "framework/widget/screen/screen_view.h"
#include "framework/widget/screen/ui_system.h"
#include "tests/framework/widget/widget_test_support.h"

namespace qel::widget {
namespace {

using testing::Near;
using testing::PageTest;

class FocusTest : public PageTest {};

TEST_F(FocusTest, ScoresByDirection) {
  WidgetBase* left = NewForTest<WidgetBase>(page);
  WidgetBase* right = NewForTest<WidgetBase>(page);
  widget->SetFocusable(1);
  left->SetFocusable(1);
  right->SetFocusable(1);
  (void)left->SetPosition(Vector4(-100, 0, 0, 1));
  (void)right->SetPosition(Vector4(300, 0, 0, 1));
  EXPECT_EQ(1, left->ScoreAsFocusCandidate(0, 0x15, nullptr)) << "no focus: 1";
  page->focus_target_ = left;
  EXPECT_EQ(510, left->ScoreAsFocusCandidate(0, 0x15, nullptr)) << "its parent's focus target";
  ASSERT_EQ(0, widget->SetFocus(0, 0));
  // A candidate that lies against the direction scores below zero, here -1 times 255. The one that
  // lies exactly along it gets (0.9 + 1.0) * 255 = 484.5, cut to 484, so it wins the search below.
  EXPECT_EQ(-255, right->ScoreAsFocusCandidate(0, 3, nullptr)) << "right of the focus, going left";
  EXPECT_EQ(static_cast<int32_t>((0.9f + 1.0f) * 255.0f), left->ScoreAsFocusCandidate(0, 3, nullptr));
  EXPECT_EQ(0, left->ScoreAsFocusCandidate(0, 1, nullptr)) << "more sideways than up";
  WidgetBase* found = widget->FindFocusCandidate(0, 3, 0);
  EXPECT_EQ(left, found);
  // A pad press of direction 3 moves the focus there and records the move.
  WidgetEvent press(0x11, kEventRouteTarget, kEventPhaseDirect, 3, 0, 0, 0, 0);
  EXPECT_EQ(0, widget->OnPadDirection(&press));
  EXPECT_EQ(left, environment->GetFocusWidget(0));
  EXPECT_TRUE(press.IsConsumed());
  EXPECT_EQ(1, environment->focus_slot(0).historyCount);
  EXPECT_EQ(page, left->parent_);
  EXPECT_EQ(left, page->focus_target_);
}

TEST_F(FocusTest, SlotsAndTheirNotices) {
  WidgetBase* other = NewForTest<WidgetBase>(page);
  // Only slots 0 and 1 exist. Setting slot 2 is refused, a negative slot becomes 0, and reading
  // slot 7 falls back to slot 0.
  EXPECT_EQ(-1, environment->SetFocusWidget(widget, 2));
  ASSERT_EQ(0, environment->SetFocusWidget(widget, -4)) << "a negative slot is slot 0";
  EXPECT_EQ(widget, environment->GetFocusWidget(7));
  ASSERT_EQ(0, environment->SetFocusWidget(widget, 1));
  EXPECT_EQ(widget, environment->GetFocusWidget(1));
  EXPECT_EQ(widget, environment->GetFocusWidget(0)) << "both slots may name it";
  // Drops the notices of the calls above, so that the count below belongs to the release alone.
  environment->deferred_events_.Clear();
  // Released from both slots, one notice.
  EXPECT_EQ(0, environment->ReleaseFocus(widget));
  EXPECT_EQ(nullptr, environment->GetFocusWidget(0));
  EXPECT_EQ(nullptr, environment->GetFocusWidget(1));
  ASSERT_EQ(1u, environment->deferred_events_.Count());
  EXPECT_EQ(0x40002u, environment->deferred_events_.events().front().callbackId);
  EXPECT_EQ(-1, environment->ReleaseFocus(widget));
  EXPECT_EQ(-1, environment->ReleaseFocus(nullptr));
  environment->deferred_events_.Clear();
  ASSERT_EQ(0, environment->SetFocusWidget(other, 0));
  // Setting the widget that already has the focus is not skipped: it raises 0x40002 and then
  // 0x40001 again, which makes three notices with the first 0x40001.
  ASSERT_EQ(0, environment->SetFocusWidget(other, 0));
  std::vector<uint32_t> ids;
  // The deferred list holds the newest notice at its front, so inserting each id at the beginning
  // restores the order of delivery.
  for (const WidgetEvent& e : environment->deferred_events_.events()) ids.insert(ids.begin(), e.callbackId);
  EXPECT_EQ((std::vector<uint32_t>{0x40001, 0x40002, 0x40001}), ids) << "in delivery order";
}

TEST_F(FocusTest, History) {
  FocusSlot slot;
  WidgetBase* w[7] = {};
  // Made-up addresses that serve as identities only. PushMove and ForgetMoves may compare these
  // pointers but must not follow them.
  for (int i = 0; i < 7; ++i) w[i] = reinterpret_cast<WidgetBase*>(static_cast<uintptr_t>(0x100 * (i + 1)));
  // A move from a widget to itself is not recorded.
  slot.PushMove(w[0], w[0], 1);
  EXPECT_EQ(0, slot.historyCount);
  // Six moves go into a history of five, so w[0] to w[1] falls out and w[1] to w[2] becomes the
  // oldest.
  for (int i = 0; i < 6; ++i) slot.PushMove(w[i], w[i + 1], 1);
  EXPECT_EQ(5, slot.historyCount);
  EXPECT_EQ(w[1], slot.history[0].from) << "the oldest dropped";
  // The newest move naming w[3] is w[3] to w[4], at index 2. Indexes 0 to 2 go, and w[4] to w[5]
  // and w[5] to w[6] remain.
  slot.ForgetMoves(w[3]);
  ASSERT_EQ(2, slot.historyCount) << "the newest naming it and every older one go";
  EXPECT_EQ(w[4], slot.history[0].from);
  // w[6] is named by the newest move, so the whole history goes.
  slot.ForgetMoves(w[6]);
  EXPECT_EQ(0, slot.historyCount);
}

TEST_F(FocusTest, TouchMarginsAndExtents) {
  UpdateTouchMargins();
  float m[4];
  TouchPanel::GetTouchMargins(0, m);
  // Margins depend on the panel, so the expected sizes are built from one eightieth of m[1]
  // instead of constants.
  const float unit = m[1] / 80.0f;
  widget->accepted_mask_ |= kEventTouch;
  (void)widget->SetSize(Vector4(100, 30, 0, 0));
  // The width grows by 20 units, but the height of 30 is raised to the minimum of 80 units. Below,
  // a height of 70 units + 20 grows to 90 units + 20, which is over the minimum and stays.
  EXPECT_TRUE(Near(Vector4(100 + 20 * unit, 80 * unit, 0, 0), widget->GetTouchExtent(0)));
  (void)widget->SetSize(Vector4(100, 70 * unit + 20, 0, 0));
  EXPECT_TRUE(Near(Vector4(100 + 20 * unit, 70 * unit + 20 + 20 * unit, 0, 0),
                   widget->GetTouchExtent(0)));
  widget->accepted_mask_ &= ~kEventTouch;
  EXPECT_TRUE(Near(widget->GetSize(0), widget->GetTouchExtent(0)));
  widget->touch_area_kind_ = 2;
  EXPECT_TRUE(Near(Vector4(), widget->GetTouchExtent(0))) << "kind 2 without a record";
}

TEST_F(FocusTest, IntersectRayAndTilt) {
  (void)widget->SetPosition(Vector4(10, 0, 0, 1));
  (void)widget->SetRotation(Vector4(0, 0, static_cast<float>(M_PI / 2), 0), 0);
  HitRecord record;
  // The ray runs straight down z and meets the plane z = 0 at (12, 1). Taking off the position
  // (10, 0) leaves (2, 1), and undoing the quarter turn gives (1, -2) in the widget's own frame.
  ASSERT_EQ(1, widget->IntersectRay(Vector4(12, 1, 5, 1), Vector4(12, 1, -5, 1), Vector4(0, 0, 0, 1),
                                    Vector4(0, 0, 1, 0), &record));
  EXPECT_TRUE(Near(Vector4(12, 1, 0, 1), record.worldPoint));
  EXPECT_TRUE(Near(Vector4(1, -2, 0, 1), record.framePoint));
  EXPECT_TRUE(Near(Vector4(12, 1, 0, 1), record.parentPoint));
  EXPECT_TRUE(Near(Vector4(10, 0, 0, 1), record.worldTranslation));
  // A plane whose normal is at right angles to the ray is never crossed, so there is no hit.
  EXPECT_EQ(-1, widget->IntersectRay(Vector4(12, 1, 5, 1), Vector4(12, 1, -5, 1),
                                     Vector4(0, 0, 0, 1), Vector4(1, 0, 0, 0), &record));
  struct Case {
    float x, z;
    uint8_t fx, fz;
    bool tilted;
  };
  // The limit 0.15707964 is 9 degrees in radians. x is given in degrees and z in radians, and a
  // tilt of just 9 degrees does not count yet.
  const Case kCases[] = {{0.0f, 0.15f, 0, 1, false}, {0.0f, 0.2f, 0, 1, true},
                         {10.0f, 0.0f, 1, 0, true},  {9.0f, 0.0f, 1, 0, false}};
  for (const Case& c : kCases) {
    (void)widget->SetRotation(Vector4(c.x * static_cast<float>(M_PI) / 180.0f, 0, c.z, 0), 0);
    EXPECT_EQ(c.tilted, widget->IsTilted(c.fx, 0, c.fz, 0.15707964f)) << c.x << " " << c.z;
  }
}

TEST(ScreenViewTest, ClipAndClearMasks) {
  ScreenView view(static_cast<const ScreenView*>(nullptr));
  view.surfaceSize_[0] = 960;
  view.surfaceSize_[1] = 544;
  view.screenRect_ = Rect(0, 0, 960, 544);
  view.visibleRect_ = Rect(0, 0, 480, 272);
  std::array<int32_t, 4> clip = view.ComputeClip();
  // The rectangle is a centre and a size measured from the middle of the surface: 480 - 240 = 240
  // and 272 - 136 = 136 for the near corner, 720 and 408 for the far one.
  EXPECT_EQ((std::vector<int32_t>{240, 136, 720, 408}), std::vector<int32_t>(clip.begin(), clip.end()));
  // y points up in the rectangle and down in the clip, so a centre at y -2000 lies past the bottom
  // edge and is held to 544.
  view.visibleRect_ = Rect(2000, -2000, 480, 272);
  clip = view.ComputeClip();
  EXPECT_EQ((std::vector<int32_t>{960, 544, 960, 544}), std::vector<int32_t>(clip.begin(), clip.end()))
      << "corners held to the surface";
  view.screenRect_ = Rect(0, 0, 0, 0);
  clip = view.ComputeClip();
  EXPECT_EQ((std::vector<int32_t>{0, 0, 960, 544}), std::vector<int32_t>(clip.begin(), clip.end()))
      << "a zero-sized screen rectangle leaves the clip alone";
  // The bits combine: 0x10 gives 4 and 0x20 gives 1, which makes 5, and 0x40 adds nothing.
  EXPECT_EQ(5u, ScreenView::ClearMask(0xF0));
  EXPECT_EQ(0u, ScreenView::ClearMask(0x40));
  EXPECT_EQ(4u, ScreenView::ClearMask(0x10));
  EXPECT_EQ(1u, ScreenView::ClearMask(0x20));
  // Pushing the top view again answers 1 and still stacks it.
  ScreenView::EmptyStack();
  EXPECT_EQ(-1, ScreenView::Push(nullptr));
  EXPECT_EQ(0, ScreenView::Push(&view));
  EXPECT_EQ(1, ScreenView::Push(&view));
  EXPECT_EQ(2, ScreenView::StackCount());
  // Two pushes of one view need two pops. The view is a local, so it must be off the static stack
  // before the test returns.
  EXPECT_EQ(1, ScreenView::Pop(&view));
  EXPECT_EQ(0, ScreenView::Pop(&view));
  EXPECT_EQ(0, ScreenView::StackCount());
  ScreenView::FreeStack();
}

TEST(UiSystemTest, DisplaySizesAndDistance) {
  UiSystemParams params;
  EXPECT_EQ(-1, params.systemSetting);
  const uint32_t display[3] = {960, 544, 0};
  // With sizes of 0 and no table, the sizes come from the display array.
  params.SetDisplay(display, 0, 0, nullptr, 0, 1);
  EXPECT_EQ(960, params.screenWidth);
  EXPECT_EQ(544, params.layoutHeight);
  params.SetDisplay(display, 800, 400, BuiltInScreenOrientations(), 4, 9);
  EXPECT_EQ(800, params.screenWidth) << "no entry with the id";
  EXPECT_EQ(400, params.layoutHeight);
  // A matching entry overrides the sizes passed in: 800 gives way to the entry's 960.
  params.SetDisplay(display, 800, 400, BuiltInScreenOrientations(), 4, 2);
  EXPECT_EQ(960, params.screenWidth);
  EXPECT_FLOAT_EQ(0.80285144f, params.fieldOfView);
  // Half the width over the tangent of half the angle: 480 / tan(0.4014) is about 1130.8.
  EXPECT_NEAR(1130.8f, ProjectionDistance(960, kDefaultFieldOfView), 0.05f);
  GraphicsSettings settings;
  settings.Init(100, 100, BuiltInScreenOrientations(), 4, 1);
  EXPECT_EQ(960, settings.displayWidth);
  EXPECT_EQ(2097152u, settings.memorySizes[3]);
  EXPECT_EQ(0, UiSystemFrameCheck());
}

TEST(UiSystemTest, LoadSurfaceFromFileRefusesWhatCannotBeRead) {
  // A marker address that is only compared, never followed, to show that a failed load does not
  // write to the output.
  Surface* out = reinterpret_cast<Surface*>(0x1);
  EXPECT_EQ(-1, LoadSurfaceFromFile("host0:/no/such/file.png", &out));
  EXPECT_EQ(reinterpret_cast<Surface*>(0x1), out) << "left untouched";
}

}  // namespace
}  // namespace qel::widget
