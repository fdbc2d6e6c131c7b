/*
 * Checks how TextLayout turns property, style and text changes into pending work, and how a layout
 * pass consumes it. Setters return the state bits they marked, or a negative error code, so many
 * tests clear the bits first and then compare both the return value and GetState. Passes run
 * synchronously over a fake font rasterizer that counts its measurements, can be told to fail, and
 * can call back in the middle of measuring. Text, caret, selection and placeholder live in the
 * layout and can be read without a pass, while lines and characters exist only as its results.
 */
#include "framework/drawobj/text/text_layout.h"

#include <gtest/gtest.h>

#include <functional>

#include "framework/drawobj/text/text_graphics.h"
#include "framework/drawobj/text/text_result.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "tests/framework/drawobj/text/layout_test_support.h"

namespace qel {
namespace {

using qel_test::LayoutTest;

// Flag 14 is kinsoku, the one flag that starts at 1. The numeric defaults are 0, which later cases
// rely on when they expect that setting 0 changes nothing.
TEST_F(LayoutTest, ANewLayoutHasOnlyKinsokuOn) {
  EXPECT_EQ(0, layout_->GetState());
  for (int32_t id = TextLayout::kFirstFlag; id <= TextLayout::kLastFlag; ++id) {
    // Neither 0 nor 1, so a getter that reports success without writing its result fails the
    // comparison below.
    uint8_t value = 9;
    EXPECT_EQ(kTextOk, layout_->GetBoolProperty(id, &value));
    EXPECT_EQ(id == 14 ? 1 : 0, value) << id;
  }
  int32_t lines = -1;
  EXPECT_EQ(kTextOk, layout_->GetIntProperty(TextLayout::kMaxLineCount, &lines));
  EXPECT_EQ(0, lines);
  for (int32_t id : {TextLayout::kSize, TextLayout::kVisiblePos, TextLayout::kVisibleSize}) {
    float v[2] = {-1, -1};
    EXPECT_EQ(kTextOk, layout_->GetVectorProperty(id, v));
    EXPECT_EQ(0.0f, v[0]);
    EXPECT_EQ(0.0f, v[1]);
  }
}

// In the expected masks 0x0001 asks for new line breaking, 0x0002 for placing the lines and 0x0004
// for rendering. An earlier step brings the later ones with it, which gives 0x0007, 0x0006 or
// 0x0004.
TEST_F(LayoutTest, EachPropertyMarksItsWork) {
  const float box[2] = {100, 50};
  struct Case {
    const char* name;
    std::function<void(TextLayout*)> before;  // its marks are cleared
    std::function<int32_t(TextLayout*)> set;
    // Either the mask of marked bits or a negative error code; zero means the call was accepted
    // but left no work.
    int32_t expected;
  };
  auto none = [](TextLayout*) {};
  auto flag = [](int32_t id, uint8_t on) {
    return [id, on](TextLayout* l) { return l->SetBoolProperty(id, on); };
  };
  // The integer 256 keeps only its low 8 bits, which are 0, so align_x sees its old value and
  // marks nothing. A new size normally only places the lines again; it breaks them again under
  // word_wrap or ellipsis, whose result depends on the box, and does no work at all when both axes
  // adjust to the text.
  const Case cases[] = {
      {"align_x", none, [](TextLayout* l) { return l->SetIntProperty(0, 1); }, 0x0006},
      {"align_x unchanged", none, [](TextLayout* l) { return l->SetIntProperty(0, 0); }, 0},
      {"align_x keeps 8 bits", none, [](TextLayout* l) { return l->SetIntProperty(0, 256); }, 0},
      {"align_y", none, [](TextLayout* l) { return l->SetIntProperty(1, 2); }, 0x0006},
      {"text_align", none, [](TextLayout* l) { return l->SetIntProperty(2, 1); }, 0x0006},
      {"max_line_count", none, [](TextLayout* l) { return l->SetIntProperty(3, 2); }, 0x0007},
      {"int id 4", none, [](TextLayout* l) { return l->SetIntProperty(4, 1); },
       kTextErrorBadArgument},
      {"line_space", none, [](TextLayout* l) { return l->SetFloatProperty(4, 2.0f); }, 0x0007},
      {"line_pitch", none, [](TextLayout* l) { return l->SetFloatProperty(5, 30.0f); }, 0x0007},
      {"float id 6", none, [](TextLayout* l) { return l->SetFloatProperty(6, 1.0f); },
       kTextErrorBadArgument},
      {"size places", none, [&](TextLayout* l) { return l->SetVectorProperty(6, box); }, 0x0006},
      {"size breaks again with word_wrap", [](TextLayout* l) { (void)l->SetBoolProperty(13, 1); },
       [&](TextLayout* l) { return l->SetVectorProperty(6, box); }, 0x0007},
      {"size breaks again with ellipsis", [](TextLayout* l) { (void)l->SetBoolProperty(15, 1); },
       [&](TextLayout* l) { return l->SetVectorProperty(6, box); }, 0x0007},
      {"size with adjust on both axes", [](TextLayout* l) {
         (void)l->SetBoolProperty(9, 1);
         (void)l->SetBoolProperty(10, 1);
       },
       [&](TextLayout* l) { return l->SetVectorProperty(6, box); }, 0},
      {"visible_pos", none, [&](TextLayout* l) { return l->SetVectorProperty(7, box); }, 0x0004},
      {"visible_size", none, [&](TextLayout* l) { return l->SetVectorProperty(8, box); }, 0x0004},
      {"vector id 5", none, [&](TextLayout* l) { return l->SetVectorProperty(5, box); },
       kTextErrorBadArgument},
      {"adjust_x", none, flag(9, 1), 0x0006},
      {"adjust_y", none, flag(10, 1), 0x0006},
      {"condense_x", none, flag(11, 1), 0x0004},
      {"condense_y", none, flag(12, 1), 0x0004},
      {"word_wrap", none, flag(13, 1), 0x0007},
      {"kinsoku off", none, flag(14, 0), 0x0007},
      {"kinsoku on is unchanged", none, flag(14, 1), 0},
      {"ellipsis", none, flag(15, 1), 0x0007},
      {"a run per character", none, flag(16, 1), 0x0007},
      {"no rendering set marks nothing", none, flag(17, 1), 0},
      {"no rendering cleared renders", [](TextLayout* l) { (void)l->SetBoolProperty(17, 1); },
       flag(17, 0), 0x0004},
      {"flag id 8", none, flag(8, 1), kTextErrorBadArgument},
      {"flag id 18", none, flag(18, 1), kTextErrorBadArgument},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a new layout so that flags do not carry over. It needs graphics, because
    // visible_pos marks nothing on a layout without them.
    TextLayout layout(NewForTest<TextGraphics>(nullptr), nullptr);
    c.before(&layout);
    // Comes after the preparation, so that only the bits marked by the setter under test remain to
    // be compared.
    layout.ClearStateBits(0xFFFF);
    EXPECT_EQ(c.expected, c.set(&layout));
    // An error code is not a mask, so the state is compared only when the setter succeeded.
    if (c.expected >= 0) {
      EXPECT_EQ(c.expected, layout.GetState());
    }
  }
}

TEST_F(LayoutTest, TheSizeIsStoredEvenWhenItMarksNothing) {
  SetFlag(9);
  layout_->ClearStateBits(0xFFFF);
  // With adjust_x on, the changed width asks for no work, and the height stays at its default 0. A
  // different height would matter, since adjust_y is off.
  const float box[2] = {120, 0};
  EXPECT_EQ(0, layout_->SetVectorProperty(TextLayout::kSize, box));
  float read[2] = {};
  EXPECT_EQ(kTextOk, layout_->GetVectorProperty(TextLayout::kSize, read));
  EXPECT_EQ(120.0f, read[0]);
}

// The setter itself moves the drawn window; no pass runs before the graphics are read.
TEST_F(LayoutTest, TheVisiblePositionGoesToTheGraphicsAtOnce) {
  const float pos[2] = {5, 7};
  EXPECT_EQ(0x0004, layout_->SetVectorProperty(TextLayout::kVisiblePos, pos));
  EXPECT_EQ(5.0f, graphics_->DrawnWindow().x);
  EXPECT_EQ(7.0f, graphics_->DrawnWindow().y);

  // Without graphics there is no window to move, so nothing is marked, yet the position is still
  // stored and can be read back.
  TextLayout bare(nullptr, nullptr);
  EXPECT_EQ(0, bare.SetVectorProperty(TextLayout::kVisiblePos, pos));
  float read[2] = {};
  EXPECT_EQ(kTextOk, bare.GetVectorProperty(TextLayout::kVisiblePos, read));
  EXPECT_EQ(5.0f, read[0]);
}

TEST_F(LayoutTest, RangeStylesMarkLayoutOnlyOnAChange) {
  ASSERT_GE(layout_->SetString(WString(u"0123456789")), 0);
  layout_->ClearStateBits(0xFFFF);
  EXPECT_EQ(0x0007, layout_->SetRangeFloatStyle(TextStyle::kFontSize, 2, 3, 30.0f));
  layout_->ClearStateBits(0xFFFF);
  EXPECT_EQ(0, layout_->SetRangeFloatStyle(TextStyle::kFontSize, 2, 3, 30.0f));
  // Float style id 3 is refused, and so is the flag range below: 9 plus 2 ends at 11, past the 10
  // characters. Neither call may leave a mark in the state.
  EXPECT_EQ(kTextErrorBadArgument, layout_->SetRangeFloatStyle(3, 0, 0, 1.0f));
  EXPECT_EQ(kTextErrorBadArgument, layout_->SetRangeFlagStyle(TextStyle::kBold, 9, 2, 1));
  EXPECT_EQ(0, layout_->GetState());
  float size = 0;
  // Position 4 is the last one covered by the range of 3 characters that starts at 2.
  EXPECT_EQ(kTextOk, layout_->GetRangeFloatStyle(TextStyle::kFontSize, 4, &size));
  EXPECT_EQ(30.0f, size);
}

TEST_F(LayoutTest, SetStringMovesTheCaretToTheEndAndClearsTheSelection) {
  ASSERT_GE(layout_->SetString(WString(u"0123456789")), 0);
  // No pass has run, so both calls report that there are no results. They store their values all
  // the same, as the caret read at the end of this test shows.
  ASSERT_EQ(kTextErrorNoResults, layout_->SetSelection(2, 3));
  ASSERT_EQ(kTextErrorNoResults, layout_->SetCaretPos(4));
  EXPECT_EQ(0x0007, layout_->SetString(WString(u"abc")));
  // The selection variables start at 9 so that the expected zeros must come from the getter.
  uint32_t caret = 0, start = 9, length = 9;
  EXPECT_EQ(kTextOk, layout_->GetCaretPos(&caret));
  EXPECT_EQ(kTextOk, layout_->GetSelection(&start, &length));
  EXPECT_EQ(3u, caret);
  EXPECT_EQ(0u, start);
  EXPECT_EQ(0u, length);
  // The same text again marks nothing and leaves the caret.
  ASSERT_EQ(kTextErrorNoResults, layout_->SetCaretPos(1));
  layout_->ClearStateBits(0xFFFF);
  EXPECT_EQ(0, layout_->SetString(WString(u"abc")));
  EXPECT_EQ(kTextOk, layout_->GetCaretPos(&caret));
  EXPECT_EQ(1u, caret);
}

// A position behind the replaced range moves by the difference in length: caret 8 becomes 8 - 2 +
// 1 = 7. A caret inside the range, or at an insertion point, goes to the end of the new text, so 2
// becomes 5 after inserting three characters. A selection loses what was replaced and never gains
// the new text: 2 to 6 cut by 3 to 5 keeps length 2.
TEST_F(LayoutTest, ReplacingMovesCaretAndSelection) {
  struct Case {
    const char* name;
    uint32_t caret, start, length;
    uint32_t pos, count;
    const char16_t* string;
    uint32_t caret_after, start_after, length_after;
  };
  const Case cases[] = {
      {"caret after the range", 8, 0, 0, 2, 2, u"x", 7, 0, 0},
      {"caret inside the range", 3, 0, 0, 2, 2, u"x", 3, 0, 0},
      {"caret before the range", 1, 0, 0, 2, 2, u"x", 1, 0, 0},
      {"caret at the start of an insertion", 2, 0, 0, 2, 0, u"xyz", 5, 0, 0},
      {"selection after the range moves", 0, 5, 3, 2, 2, u"x", 0, 4, 3},
      {"selection cut by the range shrinks", 0, 2, 4, 3, 2, u"abc", 0, 2, 2},
      {"insertion inside a selection does not widen it", 0, 2, 4, 3, 0, u"abc", 0, 2, 4},
      {"selection starting in the range", 0, 3, 4, 2, 2, u"", 0, 2, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Editing needs neither graphics nor a pass, so a bare layout is enough here.
    TextLayout layout(nullptr, nullptr);
    ASSERT_GE(layout.SetString(WString(u"0123456789")), 0);
    (void)layout.SetCaretPos(c.caret);
    (void)layout.SetSelection(c.start, c.length);
    EXPECT_EQ(0x0007, layout.ReplaceString(c.pos, c.count, WString(c.string)));
    uint32_t caret = 0, start = 0, length = 0;
    EXPECT_EQ(kTextOk, layout.GetCaretPos(&caret));
    EXPECT_EQ(kTextOk, layout.GetSelection(&start, &length));
    EXPECT_EQ(c.caret_after, caret);
    EXPECT_EQ(c.start_after, start);
    EXPECT_EQ(c.length_after, length);
  }
}

// An empty string creates no placeholder object. A real one takes its style from the text, with
// two differences checked below: half the alpha and no mask, so that the hint stays readable in a
// masked field.
TEST_F(LayoutTest, APlaceholderIsMadeOnlyForText) {
  EXPECT_EQ(0, layout_->SetPlaceholder(WString(u"")));
  EXPECT_EQ(nullptr, layout_->placeholder());
  const float colour[4] = {1.0f, 0.5f, 0.0f, 1.0f};
  // A range of 0, 0 is accepted while the text is still empty and sets the style that the
  // placeholder later copies.
  ASSERT_GE(layout_->SetRangeColorStyle(TextStyle::kFontColor, 0, 0, colour), 0);
  ASSERT_GE(layout_->SetRangeFlagStyle(TextStyle::kMask, 0, 0, 1), 0);
  layout_->ClearStateBits(0xFFFF);
  EXPECT_EQ(0x0007, layout_->SetPlaceholder(WString(u"type here")));
  ASSERT_NE(nullptr, layout_->placeholder());
  const TextStyle& style = layout_->placeholder()->GetRuns().front()->style;
  float read[4] = {};
  ASSERT_EQ(kTextOk, style.GetColor(TextStyle::kFontColor, read));
  EXPECT_NEAR(1.0f, read[0], 0.01f);
  EXPECT_NEAR(0.5f, read[1], 0.01f);
  // The text colour has alpha 1.0, so the placeholder gets 0.5.
  EXPECT_NEAR(0.5f, read[3], 0.01f);
  EXPECT_FALSE(style.HasFlag(TextStyle::kFlagMask));
  layout_->ClearStateBits(0xFFFF);
  EXPECT_EQ(0, layout_->SetPlaceholder(WString(u"type here")));
}

TEST_F(LayoutTest, ThePlaceholderIsLaidOutWhileTheTextIsEmpty) {
  ASSERT_GE(layout_->SetPlaceholder(WString(u"hint")), 0);
  ASSERT_EQ(kTextOk, Pass());
  // Four characters and the end position. The width below counts only the characters, 4 x 10 = 40.
  EXPECT_EQ(5u, layout_->char_count());
  float width = 0, height = 0;
  EXPECT_EQ(kTextOk, layout_->GetLayoutSize(&width, &height));
  EXPECT_EQ(40.0f, width);
  Lay(u"ab");
  // Once there is real text, the placeholder is left out of layout: two characters and the end
  // position.
  EXPECT_EQ(3u, layout_->char_count());
}

TEST_F(LayoutTest, DiscardOutsideAPassResetsAtOnce) {
  Lay(u"abc");
  const float pos[2] = {1, 0};
  // Leaves a render mark pending, so the zero state below shows that Discard drops requested work
  // as well as finished results.
  ASSERT_GE(layout_->SetVectorProperty(TextLayout::kVisiblePos, pos), 0);
  layout_->Discard();
  EXPECT_EQ(0, layout_->GetState());
  EXPECT_EQ(0u, layout_->text().GetLength());
  EXPECT_TRUE(layout_->lines().empty());
}

TEST_F(LayoutTest, DiscardDuringAPassEndsItDiscardedWithAnEmptyText) {
  ASSERT_GE(layout_->SetString(WString(u"abcdef")), 0);
  // Calls Discard from inside the pass, when the third character is measured. The pass then has to
  // end with its own error code and leave the same empty state as a discard between passes.
  fonts_.on_measure = [this](char16_t code) {
    if (code == u'c') layout_->Discard();
  };
  EXPECT_EQ(kTextErrorDiscarded, Pass());
  EXPECT_EQ(0u, layout_->text().GetLength());
  EXPECT_EQ(0, layout_->GetState());
  EXPECT_TRUE(layout_->lines().empty());
}

// A failure must cost only the results. Text, style runs and placeholder survive, the state is
// left without marks, and a later change is enough to recover.
TEST_F(LayoutTest, AFailedStepDropsTheResultsButKeepsTheText) {
  struct Case {
    const char* name;
    qel_test::FakeFontRasterizer::Operation operation;
    // Counted from 1: with 3, two glyph measurements succeed first, so the pass fails with part of
    // its work done.
    int nth;
  };
  const Case cases[] = {
      {"font metrics", qel_test::FakeFontRasterizer::kFontMetrics, 1},
      {"a glyph", qel_test::FakeFontRasterizer::kGlyphMetrics, 3},
      {"the style", qel_test::FakeFontRasterizer::kSetStyle, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextLayout layout(NewForTest<TextGraphics>(nullptr), nullptr);
    ASSERT_GE(layout.SetString(WString(u"abcdef")), 0);
    ASSERT_GE(layout.SetPlaceholder(WString(u"hint")), 0);
    // Resizing characters 1 and 2 splits the text into three style runs, 0, 1 to 2 and 3 to 5,
    // which the run count below expects to find intact.
    ASSERT_GE(layout.SetRangeFloatStyle(TextStyle::kFontSize, 1, 2, 30.0f), 0);
    ASSERT_EQ(kTextOk, layout.Render(&fonts_, nullptr, cache_.get()));
    // Requests a new layout; without a mark the second Render would have nothing to do and would
    // never reach the failing call.
    ASSERT_GE(layout.SetIntProperty(TextLayout::kMaxLineCount, 4), 0);
    fonts_.FailNth(c.operation, c.nth, kTextErrorNoMemory);
    EXPECT_EQ(kTextErrorNoMemory, layout.Render(&fonts_, nullptr, cache_.get()));
    // Switches the failure off before the recovery pass and the next case, which share the same
    // rasterizer.
    fonts_.FailNth(c.operation, 0);
    EXPECT_EQ(WString(u"abcdef"), layout.text().GetString());
    EXPECT_EQ(3u, layout.text().run_count());
    EXPECT_NE(nullptr, layout.placeholder());
    EXPECT_TRUE(layout.lines().empty());
    EXPECT_EQ(0, layout.GetState());
    // The next change lays it out again.
    ASSERT_GE(layout.SetIntProperty(TextLayout::kMaxLineCount, 0), 0);
    EXPECT_EQ(kTextOk, layout.Render(&fonts_, nullptr, cache_.get()));
    EXPECT_EQ(1u, layout.lines().size());
  }
}

// Work is driven by the state bits alone: with none set, the pass succeeds without measuring a
// character or creating the character array.
TEST_F(LayoutTest, APassWithNothingRequestedDoesNothing) {
  EXPECT_EQ(kTextOk, Pass());
  EXPECT_EQ(0, fonts_.measured);
  EXPECT_EQ(nullptr, layout_->chars());
}

// Both calls return the bits as they were before the change: 0, then 0x0300, which leaves 0x0200
// after 0x0100 is cleared.
TEST_F(LayoutTest, StateBitsChangeAtomically) {
  EXPECT_EQ(0, layout_->SetStateBits(0x0300));
  EXPECT_EQ(0x0300, layout_->ClearStateBits(0x0100));
  EXPECT_EQ(0x0200, layout_->GetState());
}

}  // namespace
}  // namespace qel
