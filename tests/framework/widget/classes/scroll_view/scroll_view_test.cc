/*
 * Checks how a scroll view derives its view box, the rectangle of content it scrolls over, and its
 * snap points from children, a manual box, size limits, records and styles. The tests put plain
 * widgets under the view's child container, call setters and look at the view's fields. Adding a
 * child does not refresh the box: UpdateViewBox, a style, a scroll gesture or a run of frames has
 * to do it. Boxes are written as left, top, right, bottom with y growing upwards, and a child's
 * position is its centre.
 */
#include "framework/widget/classes/scroll_view/scroll_view.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/classes/scroll_view/scroll_view_records.h"
#include "framework/widget/classes/scroll_view_base/scroll_view_parent.h"
#include "framework/widget/event/widget_event.h"
#include "tests/framework/widget/classes/scroll_view_base/scroll_test_support.h"

namespace qel::widget {
namespace {

using testing::Near;
using testing::Near2;

class ScrollViewTest : public testing::ScrollTest {
 protected:
  ScrollView* View() { return MakeView<ScrollView>(200, 100, Vector4()); }
  // A content child of size (w, h) at (x, y); creation flags 0x2 make it
  // layout-exempt. Linking it under the container reports the insertion.
  WidgetBase* Child(ScrollView* view, float x, float y, float w, float h, int32_t flags = 0) {
    // The child is linked while it still has its default size and position, so a snap point made
    // at the insertion cannot know the final place yet.
    auto* child = NewForTest<WidgetBase>(view->GetChildContainer(), flags);
    EXPECT_EQ(0, child->SetSize(Vector4(w, h, 0, 0)));
    EXPECT_EQ(0, child->SetPosition(Vector4(x, y, 0, 0)));
    return child;
  }
};

TEST_F(ScrollViewTest, TheViewBoxComesFromTheChildrenTheManualBoxAndTheLimits) {
  struct Kid {
    float x, y, w, h;
  };
  struct Case {
    const char* name;
    std::vector<Kid> children;
    Vector4 manual;
    uint8_t auto_bound;
    Vector2 min_size, max_size;
    Vector4 expected;
  };
  const Vector2 kNoMax(kScrollViewMaxSize, kScrollViewMaxSize);
  // A child 1000 wide at x = 500 spans 0 to 1000; the limit of 400 keeps the middle and gives 300
  // to 700, while the height of 10 is under its limit and stays. With a minimum of 300 and a
  // maximum of 200, the 10 x 10 box ends at 200 x 200, since the maximum has the last word.
  const Case kCases[] = {
      {"nothing at all", {}, {}, 1, {0, 0}, kNoMax, {0, 0, 0, 0}},
      {"only a minimum", {}, {}, 1, {200, 100}, kNoMax, {-100, 50, 100, -50}},
      {"the manual box alone", {{200, 0, 50, 50}}, {-100, 50, 100, -50}, 0, {0, 0}, kNoMax,
       {-100, 50, 100, -50}},
      {"the manual box and a child", {{200, 0, 50, 50}}, {-100, 50, 100, -50}, 1, {0, 0},
       kNoMax, {-100, 50, 225, -50}},
      {"the maximum shrinks about the middle", {{500, 0, 1000, 10}}, {}, 1, {0, 0}, {400, 400},
       {300, 5, 700, -5}},
      {"a maximum below the minimum wins", {{0, 0, 10, 10}}, {}, 1, {300, 300}, {200, 200},
       {-100, 100, 100, -100}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ScrollView* view = View();
    for (const Kid& k : c.children) (void)Child(view, k.x, k.y, k.w, k.h);
    view->SetManualViewBox(c.manual);
    view->SetAutoBound(c.auto_bound);
    view->SetMinViewSize(c.min_size);
    view->SetMaxViewSize(c.max_size);
    view->UpdateViewBox();
    EXPECT_TRUE(Near(c.expected, view->view_box_));
    // Each case gets a fresh view, so that no manual box or limit carries over.
    view->Destroy();
  }
}

TEST_F(ScrollViewTest, BusyAndLayoutExemptChildrenDoNotCount) {
  ScrollView* view = View();
  (void)Child(view, 0, 0, 20, 20);
  (void)Child(view, 500, 0, 20, 20, 0x2);
  WidgetBase* busy = Child(view, -500, 0, 20, 20);
  // A nonzero count marks the child as busy. Had it counted, the left edge would be -510; the
  // exempt child would have moved the right edge to 510.
  busy->preparing_count_ = 1;
  view->UpdateViewBox();
  EXPECT_TRUE(Near(Vector4(-10, 10, 10, -10), view->view_box_));
}

TEST_F(ScrollViewTest, AManualBoxIsStoredWithoutNegativeExtent) {
  ScrollView* view = View();
  view->SetManualViewBox(Vector4(10, 0, -10, 20));
  // Left 10 and bottom 20 stay as given. The right edge is raised from -10 to 10 and the top from
  // 0 to 20, which makes both extents 0.
  EXPECT_TRUE(Near(Vector4(10, 20, 10, 20), view->manual_view_box_));
  view->UpdateViewBox();
  EXPECT_TRUE(Near(Vector4(0, 0, 0, 0), view->view_box_));  // empty
}

TEST_F(ScrollViewTest, AutoSnapGivesChildrenPointsThatFollowThem) {
  ScrollView* view = View();
  view->SetAutoSnap(1);
  WidgetBase* a = Child(view, 0, 0, 100, 100);
  (void)Child(view, 300, 0, 100, 100, 0x2);  // exempt: no point when added
  ASSERT_EQ(1u, view->child_snap_ids_.size());
  // The id is taken before the move and stays valid after it; UpdateChildSnapPoints changes the
  // point stored under it.
  const auto id = static_cast<int32_t>(view->child_snap_ids_.at(a));
  ASSERT_EQ(0, a->SetPosition(Vector4(40, -20, 0, 0)));
  view->UpdateChildSnapPoints();
  EXPECT_TRUE(Near2(Vector2(40, -20), view->GetSnapPointById(id)));
  // Off and on again: every child, the exempt one too.
  view->SetAutoSnap(0);
  EXPECT_TRUE(view->child_snap_ids_.empty());
  EXPECT_TRUE(view->snap_points_.empty());
  view->SetAutoSnap(1);
  EXPECT_EQ(2u, view->child_snap_ids_.size());
  // A child that leaves takes its point with it.
  (void)view->content_parent_->RemoveChild(a);
  EXPECT_EQ(1u, view->child_snap_ids_.size());
  EXPECT_EQ(1u, view->snap_points_.size());
  // RemoveChild only unlinks the widget, so it has to be freed here.
  delete a;
}

TEST_F(ScrollViewTest, ARecordWithoutAutoSnapSwitchesItOff) {
  ScrollView* view = View();
  view->SetAutoSnap(1);
  (void)Child(view, 0, 0, 100, 100);
  // The fresh record's auto_snap is 0, and applying it clears both the setting and the points the
  // view already had.
  ScrollViewBaseResource record;
  record.widget_ = view;
  ASSERT_EQ(0, record.Apply());
  EXPECT_EQ(0, view->auto_snap_);
  EXPECT_TRUE(view->snap_points_.empty());
  record.auto_snap = 1;
  // Negative times are not stored as given: the view falls back to 200 for both.
  record.snap_anim_time = -5.0f;
  record.sbar_fadeout_time = -5.0f;
  ASSERT_EQ(0, record.Apply());
  EXPECT_EQ(1, view->auto_snap_);
  EXPECT_FLOAT_EQ(200.0f, view->snap_anim_time_);
  EXPECT_FLOAT_EQ(200.0f, view->bar_fadeout_time_);
  // The view and the record now hold different times, 50 and 10, so a read-back by IsBound would
  // show up as 50 in the record.
  view->snap_anim_time_ = 50.0f;
  record.snap_anim_time = 10.0f;
  ASSERT_EQ(0, record.IsBound());
  EXPECT_FLOAT_EQ(10.0f, record.snap_anim_time);  // never read back
  EXPECT_EQ(1, record.auto_snap);
  // Cleared while the record is still alive, so that its destructor finds no widget bound.
  record.widget_ = nullptr;
}

TEST_F(ScrollViewTest, AStyleAppliesItsValuesInOrder) {
  ScrollView* view = View();
  (void)Child(view, 0, 0, 1000, 1000);
  StyleScrollView style;
  style.max_view_size = Vector2(400, 300);
  style.auto_bound = 1;
  style.sbar_v_margin = Vector4(1, 2, 3, 0);
  // The child spans -500 to 500 both ways, and the limit of 400 x 300 leaves 200 and 150 on either
  // side of the middle. No UpdateViewBox follows, so ApplyToWidget has to refresh the box itself.
  ASSERT_EQ(0, style.ApplyToWidget(view));
  EXPECT_TRUE(Near(Vector4(-200, 150, 200, -150), view->view_box_));
  EXPECT_TRUE(Near(Vector4(1, 2, 3, 0), view->vertical_bar_margin_));
  StyleScrollView back;
  ASSERT_EQ(0, back.ReadFromWidget(view));
  EXPECT_TRUE(Near2(Vector2(400, 300), back.max_view_size));
}

TEST_F(ScrollViewTest, ADirectScrollGestureUpdatesTheBoxFirst) {
  ScrollView* view = View();
  (void)Child(view, 0, 0, 1000, 1000);
  EXPECT_TRUE(Near(Vector4(0, 0, 0, 0), view->view_box_));
  // No frame runs between the two checks, so the box can only have been refreshed inside
  // OnGesture.
  WidgetEvent gesture(kEventGesture, 0, 0, 22u << 8, 0, 0, 0, 0);
  (void)view->OnGesture(&gesture);
  EXPECT_TRUE(Near(Vector4(-500, 500, 500, -500), view->view_box_));
}

TEST_F(ScrollViewTest, TheContentFollowsTheChildrenFromTheNextFrame) {
  ScrollView* view = View();
  (void)Child(view, 0, -200, 200, 500);
  frames->Run(2);
  // The child's top is -200 + 250 = 50 and its bottom -200 - 250 = -450. It is as wide as the
  // viewport but taller than its 100, so only y scrolls.
  EXPECT_TRUE(Near(Vector4(-100, 50, 100, -450), view->view_box_));
  EXPECT_EQ(kAxisY, view->GetScrollAxes());
}

}  // namespace
}  // namespace qel::widget
