/*
 * Checks how a box sizes itself and its children, places its origin, and moves between preparing
 * and ready. The size state machine is tested as a plain function of its inputs; the other box
 * tests use a fixture that puts a box under a page and adds plane children of fixed size. Some
 * tests write the box's fields directly and call one layout function, to pin its arithmetic.
 * Others run whole frames, because sizing takes several passes: children measure themselves,
 * receive their shared size, and then the box settles and shows.
 */
#include "framework/widget/classes/box/box.h"

#include <gtest/gtest.h>

#include "framework/drawobj/base/draw_obj.h"
#include "framework/widget/classes/box/box_base_resource.h"
#include "framework/widget/classes/box/layout_box.h"
#include "framework/widget/classes/plane/style_plane.h"
#include "framework/widget/records/handler_resource.h"
#include "framework/widget/records/sound_table_resource.h"
#include "framework/widget/widget_result.h"
#include "tests/framework/widget/classes/box/box_test_support.h"
#include "tests/framework/widget/classes/class_pattern/class_test_support.h"
#include "tests/framework/widget/records/records_test_support.h"

namespace qel::widget {
namespace {

using testing::BoxTest;
using testing::CxmlNode;
using testing::Document;
using testing::Near;

TEST(BoxClassTest, TheFactoryRecordTakesThePlaneStyleAndTheGenericHandlerAndSound) {
  testing::ExpectRecordTypes(MakeWidgetClassRecord(Box::Description()),
                             {kBoxBaseResourceTypeName, kLayoutBoxTypeName, kStylePlaneTypeName,
                              kHandlerResourceTypeName, kSoundTableResourceTypeName});
}

// The inputs are the current state, the children's adjust mode, the settle flag and whether no
// child is still preparing. Modes 0, 2 and 3 jump straight to 3, the final state. Mode 1 walks 0,
// 1, 2, 3: it leaves 1 only when settle and free are both true, and leaves 2 on settle alone. Mode
// 4 waits in 0 for settle and then skips to 2. An unknown mode such as 9 keeps the state it was
// given.
TEST(BoxClassTest, SizeStatesStepByModeSettleFlagAndPreparingChildren) {
  struct Case {
    int32_t s, k;
    bool settle, free;
    int32_t expected;
  };
  const Case cases[] = {
      {0, 0, false, false, 3}, {1, 2, false, false, 3}, {2, 3, true, true, 3},
      {0, 1, false, false, 1}, {1, 1, false, true, 1},  {1, 1, true, false, 1},
      {1, 1, true, true, 2},   {2, 1, true, true, 3},   {2, 1, false, true, 2},
      {3, 1, true, true, 3},   {0, 4, true, true, 2},   {0, 4, false, true, 0},
      {2, 4, true, true, 3},   {1, 4, true, true, 1},   {3, 4, true, true, 3},
      {1, 9, true, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::vector<int>{c.s, c.k, c.settle, c.free}));
    EXPECT_EQ(c.expected, Box::StepSizeState(c.s, c.k, c.settle, c.free));
  }
}

class BoxFrameTest : public BoxTest {};

TEST_F(BoxFrameTest, ConstructionHidesTheBoxAndSetsItsModes) {
  EXPECT_FLOAT_EQ(0.0f, box->show_ratio_);
  EXPECT_EQ(0, box->state_flags1_ & kFlag1ShownByTransition);
  // Mode 2 on an axis means the box fits its content, so tests that need a fixed width must first
  // switch that axis to mode 0.
  EXPECT_EQ(2u, box->AdjustMode(0));
  EXPECT_EQ(2u, box->AdjustMode(1));
  EXPECT_EQ(2u, box->AdjustMode(2));
  EXPECT_EQ(0u, box->OriginMode(1));
  EXPECT_EQ(2, box->pre_hit_mode_);
  EXPECT_EQ(2, box->post_hit_mode_);
  // Comparing with the full mask demands every one of these bits, where a non-zero check would
  // accept any one.
  EXPECT_EQ(0xBF0u | 0xF000u, box->accepted_mask_ & (0xBF0u | 0xF000u));
  ASSERT_NE(nullptr, box->layouter());
  EXPECT_TRUE(box->layouter()->IsPending());
  EXPECT_EQ(1, box->IsKindOf(Plane::StaticTypeName()));
  EXPECT_EQ(kBoxMaxExtent, box->params_.maxSize.x);
}

// With no children, the size on each axis is the larger of the minimum and the sum of the two
// margins. The margins add up to 7 by 3, so a minimum of 5 by 50 gives 7 by 50: the margins win on
// x and the minimum wins on y.
TEST_F(BoxFrameTest, AnEmptyBoxTakesTheLargerOfItsMinimumAndItsMargins) {
  struct Case {
    Vector4 min_size;
    Vector4 expected;
  };
  // Margins: left 3, right 4, top 1, bottom 2.
  const Case cases[] = {{Vector4(10.0f, 20.0f, 0.0f, 0.0f), Vector4(10.0f, 20.0f, 0.0f, 0.0f)},
                        {Vector4(), Vector4(7.0f, 3.0f, 0.0f, 0.0f)},
                        {Vector4(5.0f, 50.0f, 0.0f, 0.0f), Vector4(7.0f, 50.0f, 0.0f, 0.0f)}};
  for (const Case& c : cases) {
    BoxLayoutParams params;
    params.minSize = c.min_size;
    params.leftMargin = 3.0f;
    params.rightMargin = 4.0f;
    params.topMargin = 1.0f;
    params.bottomMargin = 2.0f;
    box->SetLayoutParams(params);
    // Called directly, so the result depends on the parameters alone and no frame has to run.
    box->FinishLayout();
    EXPECT_TRUE(Near(Vector4(), box->content_size_));
    EXPECT_TRUE(Near(Vector4(), box->content_centre_));
    EXPECT_TRUE(Near(c.expected, box->size_));
  }
}

// The maximum is applied first and the minimum last, which decides the result when the two
// conflict. With minimum 60 and maximum 50, a width of 55 is cut to 50 and then raised to 60. The
// z component is clamped as well: both z limits are 0, so 9 and -4 both become 0.
TEST_F(BoxFrameTest, ApplySizeClampsEveryComponentWithTheMinimumWinning) {
  struct Case {
    const char* name;
    Vector4 min_size, max_size, size, expected;
  };
  const Case cases[] = {
      {"inside", Vector4(), Vector4(100.0f, 100.0f, 0.0f, 0.0f), Vector4(50.0f, 60.0f, 9.0f, 0.0f),
       Vector4(50.0f, 60.0f, 0.0f, 0.0f)},
      {"outside", Vector4(10.0f, 10.0f, 0.0f, 0.0f), Vector4(40.0f, 40.0f, 0.0f, 0.0f),
       Vector4(5.0f, 100.0f, 0.0f, 0.0f), Vector4(10.0f, 40.0f, 0.0f, 0.0f)},
      {"minimum above maximum", Vector4(60.0f, 0.0f, 0.0f, 0.0f),
       Vector4(50.0f, 50.0f, 0.0f, 0.0f), Vector4(55.0f, 5.0f, 0.0f, 0.0f),
       Vector4(60.0f, 5.0f, 0.0f, 0.0f)},
      {"default maximum keeps z at 0", Vector4(), Vector4(kBoxMaxExtent, kBoxMaxExtent, 0.0f, 0.0f),
       Vector4(1e6f, 2e6f, -4.0f, 0.0f), Vector4(1e6f, 2e6f, 0.0f, 0.0f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Written straight into the parameters, so the clamp is tested without the relayout that
    // SetLayoutParams would start.
    box->params_.minSize = c.min_size;
    box->params_.maxSize = c.max_size;
    (void)box->ApplySize(c.size, kChangeFromSetter | kChangeSize, 0);
    EXPECT_TRUE(Near(c.expected, box->size_));
  }
}

TEST_F(BoxFrameTest, TheBoxShowsOnceReadyAndWaitsForAPreparingChild) {
  Plane* child = AddChild(10.0f, 10.0f);
  child->draw_obj()->SetBusy(true);
  // Setting a surface, even a null one, puts the child into preparing; its busy draw object then
  // keeps it there, and the box has to wait with it.
  EXPECT_EQ(kWidgetOk, child->SetDrawObjSurface(nullptr, 0, 0));
  frames->Run(4);
  EXPECT_EQ(kWidgetStatePreparing, box->state_);
  EXPECT_FLOAT_EQ(0.0f, box->show_ratio_);
  child->draw_obj()->SetBusy(false);
  frames->Run(4);
  EXPECT_EQ(kWidgetStateReady, box->state_);
  EXPECT_FLOAT_EQ(1.0f, box->show_ratio_);
  EXPECT_NE(0, box->state_flags1_ & kFlag1ShownByTransition);
  // A later relayout prepares the box again and shows it on its return.
  (void)box->Hide(nullptr, 0, nullptr, 0.0f);
  // Adding a child is enough to send a ready box back to preparing, before any frame runs.
  AddChild(5.0f, 5.0f);
  EXPECT_EQ(kWidgetStatePreparing, box->state_);
  frames->Run(4);
  EXPECT_EQ(kWidgetStateReady, box->state_);
  EXPECT_FLOAT_EQ(1.0f, box->show_ratio_);
}

TEST_F(BoxFrameTest, ChildrenMeasureThemselvesThenAllTakeTheWidest) {
  const float own[3] = {30.0f, 50.0f, 40.0f};
  for (float width : own) {
    Plane* child = AddChild(1.0f, 10.0f);
    // The size is given to the draw object and not to the widget, so the widget keeps its width of
    // 1 until it measures its content.
    child->draw_obj()->SetSize(Vector4(width, 10.0f, 0.0f, 0.0f));
    child->draw_obj()->Validate();
  }
  box->SetLayoutType(kBoxLayoutVertical);
  box->SetChildrenAdjust(0, 1, 0.0f);
  // The frame's first steps: the box lets its children fit their content,
  // and each child's own update measures it.
  box->UpdateDrawObjs();
  // State 1 is the measuring pass: the children have been switched to fit their content, but no
  // common width has been chosen yet.
  EXPECT_EQ(1, box->size_state_[0]);
  for (Plane* child : children) child->UpdateWidget();
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(2u, children[i]->AdjustMode(0));
    EXPECT_FLOAT_EQ(own[i], children[i]->size_.x);
  }
  frames->Run(4);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // Once the widest width, 50, has been handed out, the children are back in fixed mode 0. Left
    // in mode 2, they would measure themselves again and return to 30, 50 and 40.
    EXPECT_EQ(0u, children[i]->AdjustMode(0));
    EXPECT_FLOAT_EQ(50.0f, children[i]->size_.x);
  }
  EXPECT_EQ(3, box->size_state_[0]);
  EXPECT_FLOAT_EQ(50.0f, box->size_.x);
}

TEST_F(BoxFrameTest, GivenChildSizesAndFillInABoxThatFitsItsContent) {
  Plane* a = AddChild(10.0f, 10.0f);
  Plane* b = AddChild(20.0f, 10.0f);
  box->SetLayoutType(kBoxLayoutVertical);
  box->SetChildrenAdjust(0, 2, 33.0f);
  // Mode 2 gives each child the stated width of 33 in place of its own 10 or 20.
  frames->Run(3);
  EXPECT_FLOAT_EQ(33.0f, a->size_.x);
  EXPECT_FLOAT_EQ(33.0f, b->size_.x);
  // Fill in a box that fits its own width: the children keep their sizes.
  box->SetChildrenAdjust(0, 3, 0.0f);
  // Filling would be circular here, since the box takes its width from the children and they would
  // take theirs from the box. The children therefore stay fixed at 33.
  frames->Run(3);
  EXPECT_FLOAT_EQ(33.0f, a->size_.x);
  EXPECT_EQ(0u, a->AdjustMode(0));
}

// The box is switched to a fixed width of 110 first, because a box that fits its content has no
// spare width to share out. The margins of 5 and 5 leave 100 inside.
TEST_F(BoxFrameTest, FillChildrenShareTheInnerWidthOfAHorizontalStack) {
  (void)box->SetAdjust(0, 2, 2);
  (void)box->ApplySize(Vector4(110.0f, 10.0f, 0.0f, 0.0f), kChangeFromSetter | kChangeSize, 0);
  BoxLayoutParams params;
  params.space = 10.0f;
  params.leftMargin = 5.0f;
  params.rightMargin = 5.0f;
  box->SetLayoutType(kBoxLayoutHorizontal);
  box->SetLayoutParams(params);
  Plane* fixed = AddChild(20.0f, 10.0f);
  // Both fill children start 1 wide, so a final width of 30 can only come from the sharing.
  Plane* fill_a = AddChild(1.0f, 10.0f);
  Plane* fill_b = AddChild(1.0f, 10.0f);
  (void)fill_a->SetAdjust(1, 0, 0);
  (void)fill_b->SetAdjust(1, 0, 0);
  frames->Run(3);
  // (100 inner - 20 fixed - 2 x 10 space) / 2 fill children.
  EXPECT_FLOAT_EQ(20.0f, fixed->size_.x);
  EXPECT_FLOAT_EQ(30.0f, fill_a->size_.x);
  EXPECT_FLOAT_EQ(30.0f, fill_b->size_.x);
}

// Fill sizing starts over on an axis only when the space available to the children there may have
// changed. Margins restart their own axis. Spacing restarts only the axis the children are stacked
// along, and the x boundary mode counts in a free layout but not in a horizontal one. The minimum
// size restarts neither axis, though every change still leaves a layout pending.
TEST_F(BoxFrameTest, SetLayoutParamsRestartsFillSizingWhenItsBoundsChange) {
  struct Case {
    const char* name;
    int32_t type;
    void (*change)(BoxLayoutParams*);
    bool restarts_x, restarts_y;
  };
  const Case cases[] = {
      {"left margin", 0, [](BoxLayoutParams* p) { p->leftMargin = 1.0f; }, true, false},
      {"top margin", 0, [](BoxLayoutParams* p) { p->topMargin = 1.0f; }, false, true},
      {"boundary x, free", 0, [](BoxLayoutParams* p) { p->boundaryModeX = 0; }, true, false},
      {"boundary x, horizontal", 2, [](BoxLayoutParams* p) { p->boundaryModeX = 0; }, false,
       false},
      {"space, horizontal", 2, [](BoxLayoutParams* p) { p->space = 3.0f; }, true, false},
      {"space, vertical", 1, [](BoxLayoutParams* p) { p->space = 3.0f; }, false, true},
      {"space, free", 0, [](BoxLayoutParams* p) { p->space = 3.0f; }, false, false},
      {"minimum size", 0, [](BoxLayoutParams* p) { p->minSize.x = 3.0f; }, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    box->SetLayoutType(c.type);
    // Back to the defaults first, so that the second call differs from the stored parameters in
    // exactly the one field under test.
    box->SetLayoutParams(BoxLayoutParams());
    // Mode 3 is fill, and state 3 marks the axis as finished; a restart is then visible as a drop
    // to 0.
    box->children_adjust_[0] = box->children_adjust_[1] = 3;
    box->size_state_[0] = box->size_state_[1] = 3;
    BoxLayoutParams params;
    c.change(&params);
    box->SetLayoutParams(params);
    EXPECT_EQ(c.restarts_x ? 0 : 3, box->size_state_[0]);
    EXPECT_EQ(c.restarts_y ? 0 : 3, box->size_state_[1]);
    EXPECT_TRUE(box->IsLayoutPending());
    EXPECT_EQ(kWidgetStatePreparing, box->state_);
  }
}

// Uneven margins shift the centre by half their difference: (8 - 4) / 2 = 2 on x and (6 - 2) / 2 =
// 2 on y. Edge modes add half the free space, (100 - 40) / 2 = 30 and (40 - 20) / 2 = 10, so the
// minimum edge on x gives 2 + 30 + 2 = 34. With boundary 0 the content's centre and extent drop
// out of x and y, leaving half the inner size, 50 and 20, plus the shift.
TEST_F(BoxFrameTest, OriginAndAnchorOffsetsPlaceTheGroupInsideTheMargins) {
  box->content_size_ = Vector4(40.0f, 20.0f, 0.0f, 0.0f);
  box->content_centre_ = Vector4(2.0f, -1.0f, 5.0f, 0.0f);
  box->params_.leftMargin = 4.0f;
  box->params_.rightMargin = 8.0f;
  box->params_.topMargin = 6.0f;
  box->params_.bottomMargin = 2.0f;
  const Vector4 size(112.0f, 48.0f, 0.0f, 0.0f);  // inner 100 x 40
  // Distinct from every computed offset, so mode 3 can be seen to keep it: 9 plus the margin shift
  // of 2 gives 11. The z value still comes from the content's centre.
  const Vector4 previous(9.0f, 9.0f, 9.0f, 9.0f);
  struct Case {
    const char* name;
    uint32_t mode;
    uint8_t boundary;
    Vector4 expected;
  };
  const Case cases[] = {
      {"centre", 0, 1, Vector4(4.0f, 1.0f, 5.0f, 0.0f)},
      {"minimum edge", 1, 1, Vector4(2.0f + 30.0f + 2.0f, -1.0f + 10.0f + 2.0f, 5.0f, 0.0f)},
      {"maximum edge", 2, 1, Vector4(2.0f - 30.0f + 2.0f, -1.0f - 10.0f + 2.0f, 5.0f, 0.0f)},
      {"inner area alone", 1, 0, Vector4(50.0f + 2.0f, 20.0f + 2.0f, 5.0f, 0.0f)},
      {"inner area keeps the previous offset", 3, 0, Vector4(11.0f, 11.0f, 5.0f, 0.0f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    box->params_.boundaryModeX = box->params_.boundaryModeY = c.boundary;
    EXPECT_TRUE(Near(c.expected, box->ComputeOriginOffset(size, previous, c.mode, c.mode, 0)));
  }
  // Anchor mode 4 follows the box's origin mode (1 here); other anchor modes
  // ignore the children's extent.
  (void)box->SetOrigin(1, 1, 0);
  box->params_.boundaryModeX = box->params_.boundaryModeY = 1;
  EXPECT_TRUE(Near(Vector4(34.0f, 11.0f, 5.0f, 0.0f), box->ComputeAnchorOffset(size, previous, 4, 4, 4)));
  // Although the boundary mode is 1, the result equals the inner-area case: 50 + 2 on x and 20 + 2
  // on y.
  EXPECT_TRUE(Near(Vector4(52.0f, 22.0f, 5.0f, 0.0f), box->ComputeAnchorOffset(size, previous, 1, 1, 0)));
}

TEST_F(BoxFrameTest, AVerticalBoxFitsItsStackAndCentresItsOrigin) {
  AddChild(40.0f, 10.0f);
  AddChild(60.0f, 20.0f);
  BoxLayoutParams params;
  params.space = 5.0f;
  box->SetLayoutType(kBoxLayoutVertical);
  box->SetLayoutParams(params);
  frames->Run(4);
  EXPECT_EQ(kWidgetStateReady, box->state_);
  // Heights 10 + 5 + 20; on x the children count by their anchors (4).
  EXPECT_TRUE(Near(Vector4(60.0f, 35.0f, 0.0f, 0.0f), box->size_));
  EXPECT_FLOAT_EQ(35.0f, box->content_size_.y);
  // The stack is centred on its own middle and the margins are equal, so neither the content nor
  // the origin is moved on y.
  EXPECT_FLOAT_EQ(0.0f, box->content_centre_.y);
  EXPECT_FLOAT_EQ(0.0f, box->origin_offset_.y);
}

TEST_F(BoxFrameTest, TheExclusiveListExemptsNamedChildrenFromLayout) {
  Plane* kept = AddChild(10.0f, 10.0f);
  Plane* named_a = AddChild(10.0f, 10.0f);
  Plane* named_b = AddChild(10.0f, 10.0f);
  // The ids must be set before the list is applied, because the names are matched against the
  // children present at that moment.
  kept->id_ = ResourceId("kept");
  named_a->id_ = ResourceId("a");
  named_b->id_ = ResourceId("b");
  (void)named_a->SetPositionNow(Vector4(70.0f, 70.0f, 0.0f, 1.0f));
  CxmlNode node("box");
  // Spaces, tabs and commas all separate names, and a name that matches no child is skipped
  // without ending the list.
  node.String("exclusive_list", " a,\tmissing b");
  Document document(node);
  BoxBaseResource record;
  testing::ApplyFromElement(record, box, document.Root());
  EXPECT_EQ(0, kept->state_flags1_ & kFlag1LayoutExempt);
  EXPECT_NE(0, named_a->state_flags1_ & kFlag1LayoutExempt);
  EXPECT_NE(0, named_b->state_flags1_ & kFlag1LayoutExempt);
  box->SetLayoutType(kBoxLayoutVertical);
  frames->Run(3);
  EXPECT_FLOAT_EQ(5.0f, kept->GetPosition(0).y);
  // An exempt child keeps the position it was given; the layout neither moves it nor counts it.
  EXPECT_FLOAT_EQ(70.0f, named_a->GetPosition(0).y);
  // Only the one child that was not named is stacked, so the height is 10 and not 30.
  EXPECT_FLOAT_EQ(10.0f, box->size_.y);
}

// The 254 commas form only empty names, which match nothing. The cut leaves "a" as the last name,
// so child "a" becomes exempt; read in full, the name would have been "ab" and the other child
// would have been chosen.
TEST_F(BoxFrameTest, AnExclusiveListIsCutAt255Characters) {
  std::string names(254, ',');
  names += "ab";  // "a" falls at character 255, "b" past it
  Plane* a = AddChild(1.0f, 1.0f);
  Plane* ab = AddChild(1.0f, 1.0f);
  a->id_ = ResourceId("a");
  ab->id_ = ResourceId("ab");
  box->SetExclusiveList(names.c_str());
  EXPECT_NE(0, a->state_flags1_ & kFlag1LayoutExempt);
  EXPECT_EQ(0, ab->state_flags1_ & kFlag1LayoutExempt);
}

TEST_F(BoxFrameTest, LayoutBoxAppliesItsKeysAndItsDefaultsAsValues) {
  // A value other than the default, so the test can see that a key left out of the element still
  // overwrites the box.
  box->params_.space = 7.0f;
  CxmlNode node("layout_box");
  node.Int("layout_type", 1)
      .FloatArray("min_size", {10.0f, 20.0f})
      .Float("left_margin", 3.0f)
      .Int("children_adjust_x", 2)
      .Float("children_width", 44.0f)
      .Int("boundary_mode_y", 0);
  Document document(node);
  LayoutBox record;
  testing::ApplyFromElement(record, box, document.Root());
  EXPECT_EQ(kBoxLayoutVertical, box->layout_type_);
  EXPECT_TRUE(Near(Vector4(10.0f, 20.0f, 0.0f, 0.0f), box->params_.minSize));
  EXPECT_FLOAT_EQ(3.0f, box->params_.leftMargin);
  EXPECT_FLOAT_EQ(0.0f, box->params_.space);  // the default, applied
  EXPECT_EQ(2, box->children_adjust_[0]);
  EXPECT_FLOAT_EQ(44.0f, box->children_size_[0]);
  EXPECT_EQ(0, box->params_.boundaryModeY);
  EXPECT_EQ(kWidgetStatePreparing, box->state_);

  std::vector<std::string> names;
  for (const ParamEntry& entry : record.params_->entries) names.push_back(entry.name);
  // The record's own keys follow the inherited ones, so the last 17 entries are compared. At least
  // 17 must exist for this iterator to be valid.
  const std::vector<std::string> own(names.end() - 17, names.end());
  EXPECT_EQ((std::vector<std::string>{"layout_type", "min_size", "max_size", "space_adjust",
                                      "space", "top_margin", "bottom_margin", "left_margin",
                                      "right_margin", "children_align_x", "children_align_y",
                                      "children_adjust_x", "children_adjust_y", "children_width",
                                      "children_height", "boundary_mode_x", "boundary_mode_y"}),
            own);

  // A second record bound to the same box picks up the values the first one applied, which checks
  // the way back from widget to record.
  LayoutBox back;
  ASSERT_EQ(kWidgetOk, back.BindWidget(box));
  ASSERT_EQ(kWidgetOk, back.IsBound());
  EXPECT_EQ(1, back.layout_type_);
  EXPECT_FLOAT_EQ(44.0f, back.children_width_);
  EXPECT_FLOAT_EQ(3.0f, back.box_params_.leftMargin);
  (void)back.BindWidget(nullptr);
  (void)record.BindWidget(nullptr);
}

// The width is stored in every call, but it matters for sizing only when the mode hands it to the
// children. In mode 1, going from 0 to 12 leaves the finished state at 3. Switching to mode 2 with
// the same 12 restarts because the mode changed, and 13 restarts because the width did.
TEST_F(BoxFrameTest, ChildrenWidthCountsAsAChangeOnlyInModeTwo) {
  box->SetChildrenAdjust(0, 1, 0.0f);
  box->size_state_[0] = 3;
  box->SetChildrenAdjust(0, 1, 12.0f);
  EXPECT_EQ(3, box->size_state_[0]);
  EXPECT_FLOAT_EQ(12.0f, box->children_size_[0]);
  box->SetChildrenAdjust(0, 2, 12.0f);
  EXPECT_EQ(0, box->size_state_[0]);
  box->size_state_[0] = 3;
  box->SetChildrenAdjust(0, 2, 13.0f);
  EXPECT_EQ(0, box->size_state_[0]);
}

}  // namespace
}  // namespace qel::widget
