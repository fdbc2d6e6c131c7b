// The sliding drawer: the content box from the content's children, the
// axes that move and the free range, clamping into range (not while a
// child prepares), rest detection, the hit area over the content, snap
// points refused twice and what the snap search reports without
// snap points.
#include "framework/widget/classes/sliding_drawer/sliding_drawer.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/classes/plane/plane.h"
#include "framework/widget/classes/scroll_view_base/scroll_view_parent.h"
#include "framework/widget/classes/widget_class_result.h"
#include "framework/widget/widget_result.h"
#include "tests/framework/widget/classes/scroll_view_base/scroll_test_support.h"

namespace qel::widget {
namespace {

// Places are relative to the drawer's centre with y growing upwards, and boxes and ranges are held
// as left, top, right, bottom. The content is moved through the position of content_parent_, and
// the children keep their places inside it.
class SlidingDrawerTest : public testing::ScrollTest {
 protected:
  // A drawer w x h holding one child of cw x ch at (x, y).
  SlidingDrawer* MakeDrawer(float w, float h, float cw, float ch, float x = 0, float y = 0) {
    auto* drawer = NewForTest<SlidingDrawer>(page, -1);
    EXPECT_EQ(0, drawer->SetSize(Vector4(w, h, 0, 0)));
    // The child goes in before the layout, because the layout computes the content box and the
    // free range from the children present.
    AddChild(drawer, cw, ch, x, y);
    EXPECT_EQ(0, drawer->UpdateLayout(true));
    return drawer;
  }
  static Plane* AddChild(SlidingDrawer* drawer, float cw, float ch, float x, float y) {
    // Children belong under content_parent_, not directly under the drawer, so that they move with
    // the content and count towards its box.
    auto* child = NewForTest<Plane>(drawer->content_parent_, 0);
    EXPECT_EQ(0, child->SetSize(Vector4(cw, ch, 0, 0)));
    EXPECT_EQ(0, child->SetPosition(Vector4(x, y, 0, 1)));
    return child;
  }
  // Moves the content without running a layout or a clamp, so a test can put it outside the free
  // range, as a throw would.
  static void PlaceContent(SlidingDrawer* drawer, float x, float y) {
    ASSERT_EQ(0, drawer->content_parent_->SetPosition(Vector4(x, y, 0, 0)));
  }
  static float ContentX(SlidingDrawer* drawer) { return drawer->content_parent_->position_.x; }
  static float ContentY(SlidingDrawer* drawer) { return drawer->content_parent_->position_.y; }
};

// Each side of the range is the drawer's edge minus the box's edge. For the child at (100, 80) the
// box is stretched to the origin, giving 0 to 125 across, so x runs from -200 - 0 = -200 to 200 -
// 125 = 75. A content larger than the drawer turns the range around (100 to -100), and no axis
// moves.
TEST_F(SlidingDrawerTest, TheAxesAndTheFreeRangeComeFromTheContentBox) {
  struct Case {
    const char* name;
    float w, h, cw, ch, x, y;
    uint32_t axes;
    Vector4 range;
    Vector4 box;
  };
  const std::vector<Case> kCases = {
      {"only x moves", 400, 300, 200, 300, 0, 0, kDrawerMovesX, {-100, 0, 100, 0},
       {-100, 150, 100, -150}},
      {"both move", 400, 300, 100, 100, 0, 0, kDrawerMovesX | kDrawerMovesY, {-150, 100, 150, -100},
       {-50, 50, 50, -50}},
      // The child lies right of and above the origin, which stays inside.
      {"the origin stays inside", 400, 300, 50, 40, 100, 80, kDrawerMovesX | kDrawerMovesY,
       {-200, 50, 75, -150}, {0, 100, 125, 0}},
      {"a larger content moves nowhere", 100, 100, 300, 300, 0, 0, 0, {100, -100, -100, 100},
       {-150, 150, 150, -150}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SlidingDrawer* drawer = MakeDrawer(c.w, c.h, c.cw, c.ch, c.x, c.y);
    EXPECT_EQ(c.axes, drawer->scroll_axes_);
    // The comparison reads four floats in a row starting at x, so it covers the whole box and,
    // below, the whole range.
    EXPECT_TRUE(testing::NearFloats(&c.box.x, &drawer->view_box_.x, 4, 1e-3f));
    EXPECT_TRUE(testing::NearFloats(&c.range.x, &drawer->free_range().x, 4, 1e-3f));
    EXPECT_EQ(nullptr, drawer->vertical_bar_) << "no bars";
    EXPECT_EQ(nullptr, drawer->horizontal_bar_);
    drawer->Destroy();
  }
}

// The range is -100 to 100 in x and only 0 in y, since the content is as high as the drawer. Any y
// is therefore brought back to 0, even when x is already inside.
TEST_F(SlidingDrawerTest, ClampingBringsTheContentIntoRange) {
  struct Case {
    const char* name;
    float x, y;
    float cx, cy;
  };
  const Case kCases[] = {
      {"past the right end", 150, 0, 100, 0},
      {"past the left end", -130, 0, -100, 0},
      {"y has no room", 20, 30, 20, 0},
      {"inside stays", 40, 0, 40, 0},
  };
  SlidingDrawer* drawer = MakeDrawer(400, 300, 200, 300);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    PlaceContent(drawer, c.x, c.y);
    drawer->ClampContent();
    EXPECT_FLOAT_EQ(c.cx, ContentX(drawer));
    EXPECT_FLOAT_EQ(c.cy, ContentY(drawer));
  }
  // Nothing while a content child prepares.
  Plane* child = AddChild(drawer, 10, 10, 0, 0);
  // One preparing child is enough to hold back the clamp, although the first child is unaffected,
  // so the content stays at 150.
  ASSERT_EQ(0, child->SetState(kWidgetStatePreparing, 0));
  PlaceContent(drawer, 150, 0);
  drawer->ClampContent();
  EXPECT_FLOAT_EQ(150.0f, ContentX(drawer));
}

// The range here is reversed, with 100 on the left and -100 on the right. The clamp leaves the
// content alone instead of forcing it to one of those ends.
TEST_F(SlidingDrawerTest, AnEmptyRangeClampsNothing) {
  SlidingDrawer* drawer = MakeDrawer(100, 100, 300, 300);
  PlaceContent(drawer, 500, 0);
  drawer->ClampContent();
  EXPECT_FLOAT_EQ(500.0f, ContentX(drawer));
}

// Rest is a frame in which the content has not moved since the frame before. The first OnFrame
// takes the starting place, the next sees a move of 150, the one after the clamp sees the step
// back of 50, and only the last sees none and asks for the relayout.
TEST_F(SlidingDrawerTest, ComingToRestRequestsAClampingRelayout) {
  SlidingDrawer* drawer = MakeDrawer(400, 300, 200, 300);
  drawer->OnFrame();
  PlaceContent(drawer, 150, 0);  // thrown past the end
  // Clears what earlier steps requested, so the RelayoutPending check shows only what the next
  // OnFrame asks for.
  drawer->layouter_function_->state[0] = 0;
  drawer->OnFrame();
  EXPECT_FLOAT_EQ(150.0f, drawer->last_movement().x);
  EXPECT_FALSE(drawer->RelayoutPending()) << "still travelling";
  drawer->Settle(-1);
  EXPECT_FLOAT_EQ(100.0f, ContentX(drawer)) << "clamped even while travelling";
  drawer->layouter_function_->state[0] = 0;
  drawer->OnFrame();  // moved back by 50
  EXPECT_FALSE(drawer->RelayoutPending());
  drawer->OnFrame();  // at rest
  EXPECT_TRUE(drawer->RelayoutPending());
  // The relayout requested above is deliberately left pending, because that is what makes the
  // touch clamp the content.
  PlaceContent(drawer, 150, 0);
  // A touch while the relayout is pending clamps at once.
  WidgetEvent touch(0x44, 0x10000, 0x100000, 0, 0, 0, 0, 0);
  (void)drawer->OnPanelTouch(&touch);
  EXPECT_FLOAT_EQ(100.0f, ContentX(drawer));
}

TEST_F(SlidingDrawerTest, TheHitAreaFollowsTheContent) {
  SlidingDrawer* drawer = MakeDrawer(400, 300, 100, 60, 20, 10);
  // This place is inside the free range (-170 to 130 across, 110 down to -130), so the layout that
  // follows does not clamp it away.
  PlaceContent(drawer, 50, -40);
  // The hit area is checked only after this layout, since moving the content alone is not a
  // layout.
  ASSERT_EQ(0, drawer->UpdateLayout(true));
  ASSERT_NE(nullptr, drawer->touch_area_);
  // Box (-30, 40, 70, -20): centre (20, 10) shifted by the content's place.
  EXPECT_FLOAT_EQ(70.0f, drawer->touch_area_->offset.x);
  EXPECT_FLOAT_EQ(-30.0f, drawer->touch_area_->offset.y);
  // The extent is the size of the box, 70 + 30 = 100 by 40 + 20 = 60, and does not depend on where
  // the content stands.
  EXPECT_FLOAT_EQ(100.0f, drawer->touch_area_->extent.x);
  EXPECT_FLOAT_EQ(60.0f, drawer->touch_area_->extent.y);
}

// A new point returns its id, and an equal one returns the error code in the same unsigned type,
// hence the casts. The refused point is not stored, so two remain out of three calls.
TEST_F(SlidingDrawerTest, SnapPointsAreHeldOnce) {
  SlidingDrawer* drawer = MakeDrawer(400, 300, 100, 100);
  const uint32_t first = drawer->AddSnapPoint(Vector2(0, 50));
  EXPECT_NE(static_cast<uint32_t>(kWidgetClassOutOfRange), first);
  EXPECT_EQ(static_cast<uint32_t>(kWidgetClassOutOfRange), drawer->AddSnapPoint(Vector2(0, 50)));
  EXPECT_NE(static_cast<uint32_t>(kWidgetClassOutOfRange), drawer->AddSnapPoint(Vector2(0, 51)));
  EXPECT_EQ(2u, drawer->snap_points_.size());
}

// The offset is how far the content passes the drawer's edge, positive to the right and upwards.
// At x = 180 a content 100 wide reaches 230 against an edge at 200, so 30; at -170 it reaches
// -220, so -20. An axis on which the content is larger than the drawer reports 0.
TEST_F(SlidingDrawerTest, WithoutSnapPointsTheSearchReportsWhatSticksOutAndMovesNothing) {
  struct Case {
    const char* name;
    float w, h, cw, ch;
    Vector2 at;
    Vector2 offset;
  };
  const Case kCases[] = {
      {"inside: no move", 400, 300, 100, 100, {20, 10}, {0, 0}},
      {"out on the right", 400, 300, 100, 100, {180, 0}, {30, 0}},
      {"out on the left", 400, 300, 100, 100, {-170, 0}, {-20, 0}},
      {"out at the top", 400, 300, 100, 100, {0, 110}, {0, 10}},
      {"out at the bottom", 400, 300, 100, 100, {0, -120}, {0, -20}},
      {"a wider content: no move", 100, 300, 300, 100, {500, 0}, {0, 0}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SlidingDrawer* drawer = MakeDrawer(c.w, c.h, c.cw, c.ch);
    SnapResult result;
    // The place to test is passed in, so the content itself never has to be moved for the search.
    drawer->FindSnapPosition(&result, c.at, -1);
    // The record holds the offset, then (0, 0), no axis to move and no
    // snap point: bringing the content back is the clamp's work.
    EXPECT_FLOAT_EQ(c.offset.x, result.position.x);
    EXPECT_FLOAT_EQ(c.offset.y, result.position.y);
    EXPECT_FLOAT_EQ(0.0f, result.delta.x);
    EXPECT_FLOAT_EQ(0.0f, result.delta.y);
    EXPECT_EQ(0u, result.moveAxes);
    EXPECT_EQ(-1, result.snapId);
    drawer->Destroy();
  }
}

TEST_F(SlidingDrawerTest, WithoutSnapPointsASettleLeavesTheContentToTheClamp) {
  SlidingDrawer* drawer = MakeDrawer(400, 300, 100, 100);
  // The second child lies within the first, so the box and the range of -150 to 150 stay as they
  // were; it is there only to be preparing.
  Plane* child = AddChild(drawer, 10, 10, 0, 0);
  ASSERT_EQ(0, child->SetState(kWidgetStatePreparing, 0));
  PlaceContent(drawer, 180, 0);
  drawer->Settle(-1);
  EXPECT_FLOAT_EQ(180.0f, drawer->content_parent_->GetPosition(1).x)
      << "no clamp while a child prepares, and no settle animation either";
  ASSERT_EQ(0, child->SetState(kWidgetStateReady, 0));
  // The same call now clamps from 180 to 150, so the child's state alone made the difference.
  drawer->Settle(-1);
  EXPECT_FLOAT_EQ(150.0f, ContentX(drawer));
}

}  // namespace
}  // namespace qel::widget
