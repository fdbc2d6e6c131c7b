/*
 * Checks the numbers a scroll view derives from its box, insets and size, and the rules of its
 * clamp, stretch and snap points. The tests read the view's fields right after a setter, without
 * running a frame. A box is left, top, right, bottom with y up, and a position is where the
 * content's origin sits relative to the view's centre, so a larger y shows lower content. Snap
 * point ids and the drag tracker are shared between views, which two of the tests rely on.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "framework/widget/classes/scroll_view_base/scroll_view_base.h"
#include "tests/framework/widget/classes/scroll_view_base/scroll_test_support.h"

namespace qel::widget {
namespace {

using testing::Near;
using testing::Near2;

class ScrollGeometryTest : public testing::ScrollTest {};

TEST_F(ScrollGeometryTest, ContentBoundsRangeAndFitFollowTheViewBoxInsetsAndSize) {
  struct Case {
    const char* name;
    float w, h;
    Vector4 insets;
    Vector4 bounds;
    Vector2 size, centred;
    Vector4 range;
    uint32_t fit;
  };
  const Vector4 box(0.0f, 0.0f, 300.0f, -500.0f);
  // In the first case the left end is -100 - 0, the top 50 - 0, the right 100 - 300 = -200 and the
  // bottom -50 + 500 = 450. Where the content fits, the left end becomes the centred -150, while
  // the right end keeps its own sum, 200 - 300 = -100.
  const Case kCases[] = {
      {"taller and wider than the view", 200, 100, {}, box, {300, 500}, {-150, 250},
       {-100, 50, -200, 450}, 0},
      {"a wider view centres x", 400, 100, {}, box, {300, 500}, {-150, 250},
       {-150, 50, -100, 450}, kAxisX},
      {"exactly as wide does not fit", 300, 100, {}, box, {300, 500}, {-150, 250},
       {-150, 50, -150, 450}, 0},
      {"insets widen the box on their sides", 200, 100, {10, 20, 30, 40}, {-10, 20, 330, -540},
       {340, 560}, {-160, 260}, {-90, 30, -230, 490}, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ScrollViewBase* view = MakeView(c.w, c.h, box);
    view->SetInsets(c.insets);
    EXPECT_TRUE(Near(c.bounds, view->content_bounds_));
    EXPECT_TRUE(Near2(c.size, view->content_size_));
    EXPECT_TRUE(Near2(c.centred, view->centred_position_));
    EXPECT_TRUE(Near(c.range, view->scroll_range_));
    EXPECT_EQ(c.fit, view->fit_mask_);
    view->Destroy();
  }
}

TEST_F(ScrollGeometryTest, AxesAreTheDefaultDirectionOrTheStrictOverflow) {
  struct Case {
    const char* name;
    Vector4 box;
    uint32_t default_dir, overflow, axes;
  };
  const Case kCases[] = {
      {"content as large as the view overflows nowhere", {-100, 50, 100, -50}, 0, 0, 0},
      {"default_dir scrolls a fitting axis", {-100, 50, 100, -50}, kAxisX, 0, kAxisX},
      {"one unit higher overflows vertically", {-100, 50, 100, -51}, 0, kAxisY, kAxisY},
      {"both", {-101, 50, 100, -51}, 0, kAxesBoth, kAxesBoth},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ScrollViewBase* view = MakeView(200, 100, c.box);
    // A default direction leaves overflow_axes_ alone and shows up in GetScrollAxes.
    view->SetDefaultDir(c.default_dir);
    EXPECT_EQ(c.overflow, view->overflow_axes_);
    EXPECT_EQ(c.axes, view->GetScrollAxes());
    view->Destroy();
  }
}

TEST_F(ScrollGeometryTest, ClampKeepsPositionsInsideAndCentresFittingAxesOnRequest) {
  // Content 100 wide in a view 200 wide fits horizontally; 500 high does not.
  ScrollViewBase* view = MakeView(200, 100, Vector4(0, 0, 100, -500));
  struct Case {
    const char* name;
    Vector2 p;
    bool centre;
    Vector2 expected;
    uint32_t axes;
  };
  const Case kCases[] = {
      {"inside", {-50, 100}, false, {-50, 100}, 0},
      {"fitting x is centred on request", {10, 100}, true, {-50, 100}, kAxisX},
      {"fitting x stays without the request", {10, 100}, false, {10, 100}, 0},
      {"a gap at the top goes to the top end", {-50, 20}, false, {-50, 50}, kAxisY},
      {"a gap at the bottom goes to the bottom end", {-50, 600}, false, {-50, 450}, kAxisY},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const ClampResult r = view->ClampPosition(c.p, c.centre);
    EXPECT_TRUE(Near2(c.expected, r.position));
    // delta is how far the request lay outside: 20 against a top end of 50 gives -30, and 600
    // against a bottom end of 450 gives 150.
    EXPECT_TRUE(Near2(c.p - c.expected, r.delta));
    EXPECT_EQ(c.axes, r.moveAxes);
  }
}

TEST_F(ScrollGeometryTest, AViewBoxSetTwiceRecomputesOnce) {
  ScrollViewBase* view = MakeView(200, 100, Vector4(0, 0, 300, -500));
  view->content_size_ = Vector2(1, 1);  // a marker the recomputation would replace
  // An equal box counts as no change, so setting it again cannot be used to force the geometry to
  // be computed anew.
  view->SetViewBox(Vector4(0, 0, 300, -500));
  EXPECT_TRUE(Near2(Vector2(1, 1), view->content_size_));
}

TEST_F(ScrollGeometryTest, APullPastTheTopStretchesTheContentAndKeepsItsEdgeAtTheViewEdge) {
  ScrollViewBase* view = MakeView(200, 100, Vector4(-100, 50, 100, -450));
  Vector4 offset;
  Vector4 scale;
  view->ComputeOverscrollStretch(&offset, &scale);
  EXPECT_TRUE(Near(Vector4(0, 0, 0, 0), offset));
  EXPECT_TRUE(Near(Vector4(1, 1, 1, 0), scale));
  // The top end is at container y 0; 100 below it pulls the content down.
  ASSERT_EQ(0, view->content_parent_->SetPosition(Vector4(0, -100, 0, 0)));
  view->ComputeOverscrollStretch(&offset, &scale);
  // 100 units of pull give a scale of 1.04597, so the top edge lies at 50 * 1.04597 = 52.3 and the
  // offset has to be 97.7 to reach 150.
  EXPECT_NEAR(1.0f + 100.0f * 0.00045974576f, scale.y, 1e-6f);
  EXPECT_NEAR(1.046f, scale.y, 5e-4f);
  EXPECT_FLOAT_EQ(1.0f, scale.x);
  // The stretched top edge (50 x scale, moved by the offset) meets the
  // view's top edge (50 + 100 in container space).
  EXPECT_NEAR(150.0f, 50.0f * scale.y + offset.y, 1e-3f);
}

TEST_F(ScrollGeometryTest, SnapPointIdsAreUniqueAcrossViewsAndNeverReused) {
  ScrollViewBase* a = MakeView(200, 100, Vector4(0, 0, 300, -500));
  ScrollViewBase* b = MakeView(200, 100, Vector4(0, 0, 300, -500));
  const uint32_t a1 = a->AddSnapPoint(Vector2(0, 0));
  const uint32_t b1 = b->AddSnapPoint(Vector2(0, 0));
  a->RemoveSnapPoint(static_cast<int32_t>(a1));
  const uint32_t a2 = a->AddSnapPoint(Vector2(0, 0));
  EXPECT_NE(a1, b1);
  EXPECT_NE(a1, a2);
  EXPECT_NE(b1, a2);
  // One counter serves both views and goes up by one for an added point; the removal gives nothing
  // back.
  EXPECT_EQ(b1 + 1, a2);
}

TEST_F(ScrollGeometryTest, SnapSettersKeepTheirRules) {
  ScrollViewBase* view = MakeView(200, 100, Vector4(0, 0, 300, -500));
  view->SetSnapPower(-5.0f);
  EXPECT_FLOAT_EQ(0.0f, view->snap_power_);
  view->SetSnapAnimTime(-1.0f);
  EXPECT_FLOAT_EQ(200.0f, view->snap_anim_time_);
  const auto id = static_cast<int32_t>(view->AddSnapPoint(Vector2(10, 20)));
  view->SetPendingSnap(id, 4, 120.0f);
  EXPECT_EQ(id, view->pending_snap_id_);
  // An unknown id does not leave the earlier pending snap in place, it clears it to -1.
  view->SetPendingSnap(id + 1000, 4, 120.0f);
  EXPECT_EQ(-1, view->pending_snap_id_);
  EXPECT_EQ(id, view->FindSnapPointId(Vector2(10, 20)));
  EXPECT_EQ(-1, view->FindSnapPointId(Vector2(10, 21)));
  EXPECT_TRUE(Near2(Vector2(10, 20), view->GetSnapPointById(id)));
  // An unknown id reads as (0, 0), the same as a point at the origin, so the result alone does not
  // prove that the point exists.
  EXPECT_TRUE(Near2(Vector2(0, 0), view->GetSnapPointById(id + 1000)));
}

// The listener goes with the last living view and comes back with the next one, so the test needs
// no other view alive when it starts.
TEST_F(ScrollGeometryTest, TheLastViewTakesThePassListenerWithIt) {
  ScrollDragTracker& tracker = ScrollDragTracker::Get();
  ScrollViewBase* view = MakeView(200, 100, Vector4(0, 0, 300, -500));
  EXPECT_TRUE(tracker.HasPassListener());
  view->Destroy();
  EXPECT_FALSE(tracker.HasPassListener());
  ScrollViewBase* next = MakeView(200, 100, Vector4(0, 0, 300, -500));
  EXPECT_TRUE(tracker.HasPassListener());
  next->Destroy();
}

}  // namespace
}  // namespace qel::widget
