/*
 * Exercises a Button made on a test page: the parts it creates, label placement, fitting to
 * content, the frame strip, styles and label text. SetUp makes one button per test, and some tests
 * build further buttons so that cases do not affect each other. Layout is checked by calling
 * LayoutLabel and AdjustSize directly, and once through the layouter, which works while frames
 * run. That test and the frame strip test first ask for the ready state.
 */
#include "framework/widget/classes/button/button.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/drawobj/plane/plane_obj.h"
#include "framework/drawobj/text/text_obj.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/animation/frame_animation.h"
#include "framework/widget/classes/button/button_layout_block.h"
#include "framework/widget/classes/button/button_layouters.h"
#include "framework/widget/classes/button/style_button.h"
#include "framework/widget/widget_result.h"
#include "tests/framework/widget/classes/button/layout_block_support.h"
#include "tests/framework/widget/classes/class_test_support.h"

namespace qel::widget {
namespace {

using testing::Near;
using testing::Block;

class ButtonTest : public testing::PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    // Creation argument 0 gives the button its four parts, so the tests can use Part without
    // checking for null.
    button = NewForTest<Button>(page, 0);
  }
  DrawObj* Part(uint8_t slot) { return button->GetDrawObj(slot); }
  Button* button = nullptr;
};

TEST_F(ButtonTest, FourPartsSortedBySlotIdWithTheirRenderStates) {
  struct Expected {
    uint8_t slot;
    const char* type;
    uint32_t render_state;
    bool visible;
    uint32_t low_bits;
  };
  // Row i is compared with entry i, so the rows must stay in ascending slot order. The label alone
  // lacks bit 1 in its low flags (5 instead of 7), and the glow alone has render state 0x41.
  const Expected kParts[] = {
      {kButtonPartBackground, PlaneObj::kTypeName, 0x111, true, 7},
      {kButtonPartLabel, TextObj::kTypeName, 0x111, true, 5},
      {kButtonPartHighlight, PlaneObj::kTypeName, 0x111, false, 7},
      {kButtonPartGlow, PlaneObj::kTypeName, 0x41, false, 7},
  };
  // Fatal on a mismatch, because the loop below indexes four entries.
  ASSERT_EQ(4, button->draw_objects_.Count());
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const DrawObjEntry& entry = button->draw_objects_[i];
    EXPECT_EQ(kParts[i].slot, entry.SlotId());
    EXPECT_EQ(kParts[i].low_bits, entry.flags & 7u);
    ASSERT_NE(nullptr, entry.drawObj());
    EXPECT_TRUE(entry.drawObj()->IsKindOf(kParts[i].type));
    EXPECT_EQ(kParts[i].render_state, entry.drawObj()->GetRenderState());
    EXPECT_EQ(kParts[i].visible, entry.drawObj()->IsVisible());
  }
  EXPECT_EQ(kNoHighlightPart, button->highlight_part());
  EXPECT_EQ(1, button->IsKindOf(kButtonBaseTypeName));
  EXPECT_EQ(kButtonTypeName, button->GetTypeName());
  EXPECT_EQ(1, button->style_type());
}

TEST_F(ButtonTest, CreatePartMakesOnlyMissingKnownParts) {
  Button bare(nullptr, 2);  // creation flags without bit 0: no parts
  EXPECT_EQ(0, bare.draw_objects_.Count());
  // The glow goes in before the background to show that entries are sorted rather than appended.
  // Slot 7 names no part and the second background already exists, so four calls leave two
  // entries.
  bare.CreatePart(kButtonPartGlow);
  bare.CreatePart(kButtonPartBackground);
  bare.CreatePart(7);
  bare.CreatePart(kButtonPartBackground);
  ASSERT_EQ(2, bare.draw_objects_.Count());
  EXPECT_EQ(kButtonPartBackground, bare.draw_objects_[0].SlotId());
  EXPECT_EQ(kButtonPartGlow, bare.draw_objects_[1].SlotId());
}

TEST_F(ButtonTest, TheLabelGoesInsideTheMargins) {
  struct Case {
    const char* name;
    Vector4 size;
    float left, right, top, bottom;
    Vector4 label_size, label_position;
  };
  // The label gets the size less the margins, and its centre moves by half their difference, with
  // y pointing up. For the first row, 200 - 10 - 30 = 160 and 60 - 5 - 15 = 40, at x (10 - 30) / 2
  // = -10 and y (15 - 5) / 2 = 5. In the last row 20 - 30 is negative, so the size stops at 0.
  const Case kCases[] = {
      {"uneven margins", {200, 60, 0, 0}, 10, 30, 5, 15, {160, 40, 0, 0}, {-10, 5, 0, 0}},
      {"no margins", {120, 40, 0, 0}, 0, 0, 0, 0, {120, 40, 0, 0}, {0, 0, 0, 0}},
      {"margins wider than the button", {20, 10, 0, 0}, 15, 15, 10, 10, {0, 0, 0, 0},
       {0, 0, 0, 0}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    LayoutRecord* block = Block(c.left, c.right, c.top, c.bottom);
    button->SetLayoutRecord(block);
    (void)button->SetSize(c.size);
    EXPECT_EQ(1, button->LayoutLabel());
    // Starts at -1 so that the expected 0 sizes of the last case cannot come from an untouched
    // array.
    float box[2] = {-1.0f, -1.0f};
    ASSERT_EQ(0, static_cast<TextObj*>(Part(kButtonPartLabel))->GetVectorProperty(6, box));
    EXPECT_FLOAT_EQ(c.label_size.x, box[0]);
    EXPECT_FLOAT_EQ(c.label_size.y, box[1]);
    EXPECT_TRUE(Near(c.label_position, Part(kButtonPartLabel)->GetPos()));
  }
}

TEST_F(ButtonTest, WithoutATextLabelNothingIsPlaced) {
  // A plane takes the label's slot, so the slot is filled but holds no text object, and
  // LayoutLabel reports 0.
  auto plane = SharedRef<PlaneObj>::Adopt(NewForTest<PlaneObj>(0x41));
  (void)button->SetDrawObj(SharedRef<DrawObj>(plane), kButtonPartLabel);
  EXPECT_EQ(0, button->LayoutLabel());
}

TEST_F(ButtonTest, FittingAxesGrowAroundThePartsAndTheMinimum) {
  struct Case {
    const char* name;
    uint32_t adjust_x;
    Vector4 minimum;
    float expected_width;
  };
  // The part is 90 wide with margins of 10 on both sides, so the content asks for 110. The button
  // ends at the larger of that and the minimum, hence 150 in the second row.
  const Case kCases[] = {
      {"content plus margins", 2, {0, 0, 0, 0}, 110.0f},
      {"the minimum wins", 2, {150, 0, 0, 0}, 150.0f},
      {"mode 3 fits too", 3, {0, 0, 0, 0}, 110.0f},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // A new button per case, so that no width fitted earlier carries over.
    Button* b = NewForTest<Button>(page, 0);
    b->SetLayoutRecord(Block(10, 10, 0, 0, c.minimum));
    // A part that keeps its own size, 90 wide, where the label is.
    auto part = SharedRef<testing::DrawProbe>::Adopt(NewForTest<testing::DrawProbe>());
    part->SetSize(Vector4(90, 20, 0, 0));
    (void)b->SetDrawObj(SharedRef<DrawObj>(part), kButtonPartLabel);
    (void)b->SetSize(Vector4(40, 30, 0, 0));
    (void)b->SetAdjust(c.adjust_x, 0, 0);
    b->AdjustSize();
    EXPECT_FLOAT_EQ(c.expected_width, b->GetSize(0).x);
    EXPECT_FLOAT_EQ(30.0f, b->GetSize(0).y) << "y is not fitted";
  }
}

// Growth is symmetric about the button's centre. The child spans y from -15 to 35, and the farther
// edge decides: 2 * 35 = 70.
TEST_F(ButtonTest, ChildrenWidenAFittingButton) {
  (void)button->SetAdjust(0, 2, 0);
  auto* child = NewForTest<WidgetBase>(button);
  (void)child->SetSize(Vector4(10, 50, 0, 0));
  (void)child->SetPosition(Vector4(0, 10, 0, 0));
  button->AdjustSize();
  // 50 tall, centred 10 above: 50 + 2 * 10.
  EXPECT_FLOAT_EQ(70.0f, button->GetSize(0).y);
}

TEST_F(ButtonTest, TheLabelLayouterRetriesUntilPlacedAndMakesTheButtonPrepare) {
  (void)button->SetState(kWidgetStateReady, 0);
  auto* layouter = static_cast<ButtonLayouterBase*>(button->layouter_object_.get());
  ASSERT_NE(nullptr, layouter);
  EXPECT_TRUE(layouter->dirty());
  // Ready was requested, but the button stays in preparing while its layouter is dirty. Running
  // frames places the label and lets the button reach ready.
  EXPECT_EQ(kWidgetStatePreparing, button->GetState());
  frames->Run();
  EXPECT_FALSE(layouter->dirty()) << "a label with adjust mode 0 is placed at once";
  EXPECT_EQ(kWidgetStateReady, button->GetState());

  // A style type 0 button does not place its label.
  button->SetStyleType(0);
  // A position set by hand; finding it unchanged after the frames shows that the label was left
  // alone.
  button->GetDrawObj(kButtonPartLabel)->SetPos(Vector4(3, 4, 0, 0));
  frames->Run();
  EXPECT_TRUE(Near(Vector4(3, 4, 0, 0), Part(kButtonPartLabel)->GetPos()));
  EXPECT_EQ(kWidgetStateReady, button->GetState());
}

TEST_F(ButtonTest, TheFrameStripPlaysForwardOnPressAndBackOnRelease) {
  (void)button->SetState(kWidgetStateReady, 0);
  button->set_frame_count(4);
  button->set_frame_time(50.0f);
  auto* bg = static_cast<PlaneObj*>(Part(kButtonPartBackground));
  // A null region counts as the whole texture.
  auto region = [&]() {
    const float* r = bg->GetTexRegion();
    return r != nullptr ? Vector4(r[0], r[1], r[2], r[3]) : Vector4(0, 0, 1, 1);
  };
  (void)button->SetButtonState(kButtonPressed);
  // Four cells of 50 ms take 200 ms, and 13 frames at 60 per second last about 217 ms, so the
  // strip has reached its last cell, number 3.
  frames->Run(13);  // 200 ms
  EXPECT_TRUE(Near(FrameAnimation::CellRegion(3, 1, 4), region()));
  (void)button->SetButtonState(kButtonNormal);
  frames->Run(13);
  EXPECT_TRUE(Near(FrameAnimation::CellRegion(0, 1, 4), region()));
}

TEST_F(ButtonTest, TheStyleDefinesWhichPartsShowAndWhichPartHighlights) {
  struct Case {
    const char* name;
    bool bg, highlight, glow;
  };
  // Id 0 means that the style does not define the part. The highlight image only decides whether
  // its own part is visible; the button's highlight part is the glow, and only when the glow is
  // defined.
  const Case kCases[] = {
      {"nothing defined", false, false, false},
      {"everything defined", true, true, true},
      {"glow only", false, false, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Button* b = NewForTest<Button>(page, 0);
    StyleButton style;
    style.bg_.id_.id = c.bg ? 1 : 0;
    style.label_.id_.id = 2;
    style.highlight_.id_.id = c.highlight ? 3 : 0;
    style.glow_.id_.id = c.glow ? 4 : 0;
    style.style_type_ = 0;
    // A negative frame count and frame time both end up as 0 on the button.
    style.frame_num_ = -3;
    style.frame_time_ = -1.0f;
    style.min_size_ = Vector4(10, 20, 0, 0);
    // Margins are stored as top, bottom, left, right, so index 2 is the left one checked below.
    style.margins_[2] = 7.0f;
    EXPECT_EQ(kWidgetOk, style.ApplyToWidget(b));
    EXPECT_EQ(c.bg ? 1.0f : 0.0f, b->GetDrawObj(kButtonPartBackground)->GetColorVector().w);
    EXPECT_EQ(c.highlight, b->GetDrawObj(kButtonPartHighlight)->IsVisible());
    EXPECT_EQ(c.glow ? kButtonPartGlow : kNoHighlightPart, b->highlight_part());
    EXPECT_TRUE(b->GetDrawObj(kButtonPartGlow)->IsVisible()) << "shown, if transparent";
    EXPECT_EQ(0.0f, b->GetDrawObj(kButtonPartGlow)->GetColorVector().w);
    EXPECT_EQ(0, b->style_type());
    EXPECT_EQ(0, b->frame_count());
    EXPECT_EQ(0.0f, b->frame_time());
    EXPECT_EQ(style.layout_block_, b->layout_record_);
    EXPECT_FLOAT_EQ(7.0f, LayoutBlockMargins(b->layout_record_).left);
    EXPECT_FLOAT_EQ(20.0f, LayoutBlockMinimumSize(b->layout_record_).y);
    b->Destroy();
  }
}

TEST_F(ButtonTest, LabelTextThroughTheDefaultTextSlot) {
  // The glow is a plane, not a text object, so setting a string on it fails.
  EXPECT_EQ(static_cast<int32_t>(0x80AF4101), button->SetDrawObjString(u"OK", kButtonPartGlow));
  // The results are compared with each other, not with a fixed code: SetLabel and GetLabel must
  // answer just as SetString and GetString do.
  const int32_t set = button->SetString(u"OK");
  WString out;
  const int32_t got = button->GetString(&out);
  EXPECT_EQ(set, button->SetLabel(u"OK"));
  EXPECT_EQ(got, button->GetLabel(&out));
}

}  // namespace
}  // namespace qel::widget
