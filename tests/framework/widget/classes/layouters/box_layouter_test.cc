#include "framework/widget/classes/layouters/box_layouter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "framework/widget/classes/layouters/box_free_layouter.h"
#include "framework/widget/classes/layouters/box_horizontal_layouter.h"
#include "framework/widget/classes/layouters/box_vertical_layouter.h"
#include "framework/widget/widget_result.h"
#include "tests/framework/widget/classes/box/box_test_support.h"

namespace qel::widget {
namespace {

using testing::BoxTest;

class BoxLayouterTest : public BoxTest {};

TEST_F(BoxLayouterTest, AVerticalStackPlacesTopEdgesByTheOriginMode) {
  struct Case {
    uint32_t origin_y;
    float expected[3];
  };
  const Case cases[] = {{0, {35.0f, 20.0f, -5.0f}},
                        {1, {70.0f, 55.0f, 30.0f}},
                        {2, {0.0f, -15.0f, -40.0f}},
                        {3, {35.0f, 20.0f, -5.0f}}};
  AddChild(40.0f, 10.0f);
  AddChild(40.0f, 20.0f);
  AddChild(40.0f, 30.0f);
  box->SetLayoutType(kBoxLayoutVertical);
  BoxLayoutParams params;
  params.space = 5.0f;
  box->SetLayoutParams(params);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.origin_y);
    (void)box->SetOrigin(0, c.origin_y, 0);
    Relayout();
    EXPECT_FALSE(box->IsLayoutPending());
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      EXPECT_FLOAT_EQ(c.expected[i], children[i]->GetPosition(0).y);
      EXPECT_EQ(2u, children[i]->AlignMode(1));
      EXPECT_EQ(4u, children[i]->AnchorMode(1));
    }
  }
}

TEST_F(BoxLayouterTest, AHorizontalStackPlacesLeftEdgesByTheOriginMode) {
  struct Case {
    uint32_t origin_x;
    float expected[2];
  };
  // Widths 40 and 60 with space 10: 110 in all.
  const Case cases[] = {{0, {-55.0f, -5.0f}}, {1, {0.0f, 50.0f}}, {2, {-110.0f, -60.0f}}};
  AddChild(40.0f, 10.0f);
  AddChild(60.0f, 10.0f);
  box->SetLayoutType(kBoxLayoutHorizontal);
  BoxLayoutParams params;
  params.space = 10.0f;
  params.childrenAlignY = 1;
  box->SetLayoutParams(params);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.origin_x);
    (void)box->SetOrigin(c.origin_x, 0, 0);
    Relayout();
    for (int i = 0; i < 2; ++i) {
      EXPECT_FLOAT_EQ(c.expected[i], children[i]->GetPosition(0).x);
      EXPECT_EQ(1u, children[i]->AlignMode(0));
      EXPECT_EQ(1u, children[i]->AlignMode(1));
      EXPECT_EQ(4u, children[i]->AnchorMode(0));
    }
  }
}

TEST_F(BoxLayouterTest, TwoChildrenWithSpaceEndTheStackAtMinusHalfTheTotal) {
  AddChild(10.0f, 40.0f);
  AddChild(10.0f, 60.0f);
  box->SetLayoutType(kBoxLayoutVertical);
  BoxLayoutParams params;
  params.space = 10.0f;
  box->SetLayoutParams(params);
  Relayout();
  EXPECT_FLOAT_EQ(55.0f, children[0]->GetPosition(0).y);
  EXPECT_FLOAT_EQ(5.0f, children[1]->GetPosition(0).y);
  EXPECT_FLOAT_EQ(110.0f, box->content_size_.y);
}

TEST_F(BoxLayouterTest, SpaceAdjustSpreadsTheChildrenOverTheInnerWidthInWholeUnits) {
  struct Case {
    float width;
    float space;
  };
  const Case cases[] = {{100.0f, 20.0f}, {101.0f, 20.0f}, {103.0f, 21.0f}};
  for (int i = 0; i < 3; ++i) AddChild(20.0f, 10.0f);
  box->SetLayoutType(kBoxLayoutHorizontal);
  (void)box->SetAdjust(0, 2, 2);
  BoxLayoutParams params;
  params.spaceAdjust = 1;
  box->SetLayoutParams(params);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    (void)box->ApplySize(Vector4(c.width, 10.0f, 0.0f, 0.0f), kChangeFromSetter | kChangeSize, 0);
    const Vector4 total = box->MeasureContent();
    EXPECT_FLOAT_EQ(c.space, box->params_.space);
    EXPECT_FLOAT_EQ(60.0f + 2.0f * c.space, total.x);
  }
}

TEST_F(BoxLayouterTest, SkippedChildrenKeepTheirPlaceAndTheNextTakesTheirs) {
  Plane* first = AddChild(10.0f, 10.0f);
  Plane* exempt = AddChild(10.0f, 50.0f);
  Plane* last = AddChild(10.0f, 10.0f);
  exempt->state_flags1_ |= kFlag1LayoutExempt;
  (void)exempt->SetPositionNow(Vector4(7.0f, 7.0f, 0.0f, 1.0f));
  box->SetLayoutType(kBoxLayoutVertical);
  Relayout();
  EXPECT_FLOAT_EQ(10.0f, first->GetPosition(0).y);
  EXPECT_FLOAT_EQ(0.0f, last->GetPosition(0).y);
  EXPECT_FLOAT_EQ(7.0f, exempt->GetPosition(0).y);
  EXPECT_FLOAT_EQ(20.0f, box->content_size_.y);
}

// The stacking pass measures the group as it places it; a placement
// function leaves the measure to the box's own walk afterwards. Both must
// come to the same group for the same placed children: with children off
// the stacking line, scaled, not anchored across, and sized by the box
// across (measured by their position alone).
TEST_F(BoxLayouterTest, TheGroupMeasuredWhilePlacingIsTheOneMeasuredAfterwards) {
  for (const int32_t type : {kBoxLayoutVertical, kBoxLayoutHorizontal}) {
    SCOPED_TRACE(type);
    box = NewForTest<Box>(page, 0);
    children.clear();
    const int across = type == kBoxLayoutVertical ? 0 : 1;
    Plane* off_line = AddChild(40.0f, 10.0f);
    Plane* scaled = AddChild(60.0f, 20.0f);
    Plane* free_across = AddChild(50.0f, 50.0f);
    Plane* sized_across = AddChild(30.0f, 30.0f);
    (void)off_line->SetPositionNow(Vector4(7.0f, -3.0f, 2.0f, 1.0f));
    (void)scaled->ApplyScale(Vector4(2.0f, 0.5f, 1.0f, 0.0f), kChangeScale);
    (void)scaled->SetPositionNow(Vector4(-11.0f, 5.0f, 0.0f, 1.0f));
    (void)free_across->SetAnchor(across == 0 ? 0 : 4, across == 1 ? 0 : 4, 4);
    (void)free_across->SetPositionNow(Vector4(90.0f, 90.0f, 0.0f, 1.0f));
    (void)sized_across->SetAdjust(across == 0 ? 1 : 0, across == 1 ? 1 : 0, 0);
    (void)sized_across->SetPositionNow(Vector4(13.0f, 13.0f, 0.0f, 1.0f));
    box->SetLayoutType(type);
    BoxLayoutParams params;
    params.space = 3.0f;
    box->SetLayoutParams(params);
    Relayout();
    const Vector4 content_size = box->content_size_;
    const Vector4 content_centre = box->content_centre_;
    const Vector4 size = box->size_;
    std::vector<Vector4> placed;
    for (Plane* child : children) placed.push_back(child->position_);
    // The group by hand: every child's extent on the stacking axis; across,
    // the anchored ones', the one the box sizes by its position alone.
    for (int axis = 0; axis < 2; ++axis) {
      float low = 1e9f;
      float high = -1e9f;
      for (Plane* child : children) {
        if (axis == across && child == free_across) continue;
        const bool alone = axis == across && child == sized_across;
        const float half = alone ? 0.0f : child->size_[axis] * 0.5f;
        const float at = alone ? child->GetPosition(0)[axis] : child->position_[axis];
        low = std::min(low, at - half);
        high = std::max(high, at + half);
      }
      EXPECT_FLOAT_EQ(high - low, box->content_size_[axis]) << axis;
      EXPECT_FLOAT_EQ((high + low) * 0.5f, box->content_centre_[axis]) << axis;
    }

    box->placement_function_ = [](Box*, WidgetBase*) {};
    Relayout();
    for (size_t i = 0; i < children.size(); ++i) {
      EXPECT_TRUE(placed[i] == children[i]->position_) << i;
    }
    EXPECT_TRUE(content_size == box->content_size_);
    EXPECT_TRUE(content_centre == box->content_centre_);
    EXPECT_TRUE(size == box->size_);
  }
}

TEST_F(BoxLayouterTest, APreparingChildHoldsThePassUntilItIsReady) {
  Plane* child = AddChild(10.0f, 10.0f);
  box->SetLayoutType(kBoxLayoutVertical);
  (void)child->SetState(kWidgetStatePreparing, -1);
  Relayout();
  EXPECT_TRUE(box->IsLayoutPending());
  EXPECT_FLOAT_EQ(0.0f, child->GetPosition(0).y);
  (void)child->SetState(kWidgetStateReady, -1);
  (void)box->layouter()->Update();
  EXPECT_FALSE(box->IsLayoutPending());
  EXPECT_FLOAT_EQ(5.0f, child->GetPosition(0).y);
}

TEST_F(BoxLayouterTest, TheFreeLayouterOnlyImposesTheChildrenAlignment) {
  struct Case {
    int32_t align_x, align_y;
    uint32_t expected_x, expected_y;
  };
  const Case cases[] = {{3, 3, 2, 1}, {0, 3, 0, 1}, {1, 2, 1, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.align_x * 10 + c.align_y);
    Plane* child = AddChild(10.0f, 10.0f);
    (void)child->SetAlign(2, 1, 0);
    (void)child->SetPositionNow(Vector4(3.0f, 4.0f, 0.0f, 1.0f));
    BoxLayoutParams params;
    params.childrenAlignX = c.align_x;
    params.childrenAlignY = c.align_y;
    box->SetLayoutParams(params);
    Relayout();
    EXPECT_EQ(c.expected_x, child->AlignMode(0));
    EXPECT_EQ(c.expected_y, child->AlignMode(1));
    children.pop_back();
    delete child;
  }
}

TEST_F(BoxLayouterTest, EachLayoutTypeGetsItsLayouterAndTheSameTypeKeepsIt) {
  struct Case {
    int32_t type;
    bool vertical, horizontal;
  };
  const Case cases[] = {{1, true, false}, {2, false, true}, {0, false, false}, {7, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    std::unique_ptr<BoxLayouter> made(CreateBoxLayouter(c.type, box));
    ASSERT_NE(nullptr, made);
    EXPECT_TRUE(made->IsPending());
    EXPECT_EQ(box, made->owner());
    EXPECT_EQ(c.vertical, dynamic_cast<BoxVerticalLayouter*>(made.get()) != nullptr);
    EXPECT_EQ(c.horizontal, dynamic_cast<BoxHorizontalLayouter*>(made.get()) != nullptr);
  }
  box->SetLayoutType(1);
  BoxLayouter* installed = box->layouter();
  box->SetLayoutType(1);
  EXPECT_EQ(installed, box->layouter());
  box->SetLayoutType(2);
  EXPECT_NE(nullptr, box->layouter());
  EXPECT_EQ(2, box->layout_type_);
}

TEST_F(BoxLayouterTest, ALayouterOfAWidgetThatIsNoBoxWaits) {
  WidgetBase plain(page);
  BoxVerticalLayouter layouter(&plain);
  EXPECT_EQ(kWidgetOk, layouter.Update());
  EXPECT_TRUE(layouter.IsPending());
  EXPECT_EQ(kWidgetStatePreparing, plain.state_);
}

}  // namespace
}  // namespace qel::widget
