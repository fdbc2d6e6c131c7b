// The render step: which runs are drawn, with which strings, and what the
// TextGraphics gets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/drawobj/text/text_graphics.h"
#include "framework/drawobj/text/text_layout.h"
#include "framework/drawobj/text/text_result.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "tests/framework/drawobj/text/layout_test_support.h"

namespace qel {
namespace {

using qel_test::LayoutTest;

// Two records are compared here: fonts_.drawn gathers strings as they are drawn and grows from
// pass to pass until a test clears it, while the graphics' draw list holds the entries alive now.
// A run that stays visible keeps its entry without being drawn again.
class RenderStepTest : public LayoutTest {
 public:
  std::vector<std::u16string> DrawnStrings() const {
    std::vector<std::u16string> strings;
    for (const auto& d : fonts_.drawn) strings.push_back(d.text);
    return strings;
  }
  uint32_t LiveEntries() {
    (void)graphics_->Update();
    return static_cast<uint32_t>(graphics_->draw_list().size());
  }
  // An ASSERT needs a function returning void, and its failure leaves this helper without ending
  // the test that called it.
  void SetVector(int32_t id, float x, float y) {
    const float v[2] = {x, y};
    ASSERT_GE(layout_->SetVectorProperty(id, v), 0);
  }
};

// In a box 100 wide with characters of 10, ten fit: seven characters and three stops. The stops
// belong to the run's own string, so a shortened text is still one string and one entry. The
// middle line of "a\n\nb" holds just its line feed and gets neither.
TEST_F(RenderStepTest, StringsOfTheRunsLeaveOutTheirClosingCharacter) {
  struct Case {
    const char* name;
    const char16_t* text;
    bool masked;
    bool ellipsis;
    std::vector<std::u16string> drawn;
  };
  const Case cases[] = {
      {"lines without their line feeds", u"ab\ncd", false, false, {u"ab", u"cd"}},
      {"a line feed alone draws nothing", u"a\n\nb", false, false, {u"a", u"b"}},
      {"a masked run draws asterisks", u"hello", true, false, {u"*****"}},
      {"a masked run with stops", u"secret words", true, true, {u"*******..."}},
      {"an ellipsis run with its stops", u"abcdefghijklmno", false, true, {u"abcdefg..."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rasterizer outlives the layout made for each case, so its record must be emptied or the
    // strings of earlier cases would be compared too.
    fonts_.drawn.clear();
    layout_ = UniqueForTest<TextLayout>(graphics_ = NewForTest<TextGraphics>(nullptr), nullptr);
    SetBox(100, 100);
    if (c.ellipsis) SetFlag(TextLayout::kFirstFlag + 6);
    ASSERT_GE(layout_->SetString(WString(c.text)), 0);
    if (c.masked) {
      // The range 0, 0 stands for the whole text: all five characters of "hello" come out as
      // asterisks. The style is set before the pass, so one pass sees both text and mask.
      ASSERT_GE(layout_->SetRangeFlagStyle(TextStyle::kMask, 0, 0, 1), 0);
    }
    ASSERT_EQ(kTextOk, Pass());
    EXPECT_EQ(c.drawn, DrawnStrings());
    EXPECT_EQ(c.drawn.size(), LiveEntries());
  }
}

// Runs are drawn down to 20 + 64 = 84. With a pitch of 60 the second line starts inside that reach
// and both are drawn; with 90 it starts beyond it and "top" is drawn alone.
TEST_F(RenderStepTest, RunsNearTheWindowAreDrawnAndFarOnesAreNot) {
  struct Case {
    float pitch;
    size_t drawn;
  };
  // The window is 20 high; its margin reaches 64 below it.
  const Case cases[] = {{60.0f, 2}, {90.0f, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pitch);
    fonts_.drawn.clear();
    layout_ = UniqueForTest<TextLayout>(graphics_ = NewForTest<TextGraphics>(nullptr), nullptr);
    SetBox(100, 300);
    SetVector(TextLayout::kVisibleSize, 100, 20);
    ASSERT_GE(layout_->SetFloatProperty(TextLayout::kLinePitch, c.pitch), 0);
    Lay(u"top\nlow");
    EXPECT_EQ(c.drawn, fonts_.drawn.size());
  }
}

// The scale is the visible width over the text's width, and never enlarges: 100 / 200 = 0.5, but
// 300 / 200 stays at 1. The window is measured in unscaled text units, so its width is 100 / 0.5 =
// 200 in the first case. Height is not scaled.
TEST_F(RenderStepTest, CondensingShrinksTextToItsWindow) {
  struct Case {
    float visible_width;
    float scale_x;
    float window_width;
  };
  // "abcdefghijklmnopqrst" lays out 200 wide.
  const Case cases[] = {{100.0f, 0.5f, 200.0f}, {300.0f, 1.0f, 300.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.visible_width);
    layout_ = UniqueForTest<TextLayout>(graphics_ = NewForTest<TextGraphics>(nullptr), nullptr);
    SetFlag(TextLayout::kFirstFlag + 2);
    SetVector(TextLayout::kVisibleSize, c.visible_width, 20);
    Lay(u"abcdefghijklmnopqrst");
    (void)graphics_->Update();
    EXPECT_EQ(c.scale_x, graphics_->drawn_scale()[0]);
    EXPECT_EQ(1.0f, graphics_->drawn_scale()[1]);
    EXPECT_EQ(c.window_width, graphics_->DrawnWindow().width);
    EXPECT_EQ(20.0f, graphics_->DrawnWindow().height);
  }
}

TEST_F(RenderStepTest, ScrollingDrawsOnlyRunsThatCameIntoTheWindow) {
  SetBox(100, 1000);
  SetVector(TextLayout::kVisibleSize, 100, 20);
  ASSERT_GE(layout_->SetFloatProperty(TextLayout::kLinePitch, 100.0f), 0);
  Lay(u"l0\nl1\nl2\nl3");
  EXPECT_EQ((std::vector<std::u16string>{u"l0"}), DrawnStrings());
  EXPECT_EQ(1u, LiveEntries());
  // The window moves down to line 1: line 0 leaves it, line 1 comes in.
  fonts_.drawn.clear();
  SetVector(TextLayout::kVisiblePos, 0, 100);
  // Moving the window asks for the render step alone; lines and their places stay valid, so
  // scrolling costs no new layout.
  EXPECT_EQ(TextLayout::kRequestRender, layout_->GetState());
  ASSERT_EQ(kTextOk, Pass());
  EXPECT_EQ((std::vector<std::u16string>{u"l1"}), DrawnStrings());
  EXPECT_EQ(1u, LiveEntries());
  // A run that leaves the window gives up its entry, and a null entry is what marks it as not
  // drawn.
  EXPECT_EQ(nullptr, Line(0).runs[0]->entry);
  EXPECT_NE(nullptr, Line(1).runs[0]->entry);
  // Back up a little: line 1 stays drawn, line 0 comes back.
  fonts_.drawn.clear();
  SetVector(TextLayout::kVisiblePos, 0, 50);
  ASSERT_EQ(kTextOk, Pass());
  EXPECT_EQ((std::vector<std::u16string>{u"l0"}), DrawnStrings());
  EXPECT_EQ(2u, LiveEntries());
}

// With the flag set, a pass finishes the layout and leaves out the drawing. Clearing it raises the
// render request by itself, and the next pass draws from the lines already made.
TEST_F(RenderStepTest, LayingOutWithoutRenderingDrawsNothing) {
  SetFlag(TextLayout::kLastFlag);
  Lay(u"abc");
  EXPECT_TRUE(fonts_.drawn.empty());
  SetFlag(TextLayout::kLastFlag, false);
  EXPECT_EQ(TextLayout::kRequestRender, layout_->GetState());
  ASSERT_EQ(kTextOk, Pass());
  EXPECT_EQ(1u, fonts_.drawn.size());
}

// Bold on the second character splits "ab" into two runs, so there is a run left to skip after the
// first draw fails. The pass still answers kTextOk: its result does not tell that a run is
// missing.
TEST_F(RenderStepTest, AFailingDrawStopsOnlyItsLine) {
  fonts_.FailNth(qel_test::FakeFontRasterizer::kDrawGlyphs, 1);
  ASSERT_GE(layout_->SetString(WString(u"ab\ncd")), 0);
  ASSERT_GE(layout_->SetRangeFlagStyle(TextStyle::kBold, 1, 1, 1), 0);
  EXPECT_EQ(kTextOk, Pass());
  // Line 0's first run failed, so its second was not tried; line 1 drew.
  EXPECT_EQ((std::vector<std::u16string>{u"cd"}), DrawnStrings());
  EXPECT_EQ(1u, LiveEntries());
}

TEST_F(RenderStepTest, PictogramsDrawFromTheImageFont) {
  // Set before the text is laid out, since the pictogram has to become a run of its own between
  // "a" and "b". Each rasterizer records its own strings, and the three runs share one draw list.
  with_emoji_ = true;
  Lay(u"a\uF000b");
  EXPECT_EQ((std::vector<std::u16string>{u"\uF000"}), emoji_.drawn);
  EXPECT_EQ((std::vector<std::u16string>{u"a", u"b"}), DrawnStrings());
  EXPECT_EQ(3u, LiveEntries());
}

// The tallest ascent on the line sets the baseline at 30, and each run's top is that less its own
// ascent: 30 - 15 = 15 for "a", 30 - 30 = 0 for "B". "B" starts at x 10, after the advance of "a".
TEST_F(RenderStepTest, ARunsRectangleSharesTheLinesBaseline) {
  ASSERT_GE(layout_->SetString(WString(u"aB")), 0);
  ASSERT_GE(layout_->SetRangeFloatStyle(TextStyle::kFontSize, 1, 1, 40.0f), 0);
  ASSERT_EQ(kTextOk, Pass());
  ASSERT_EQ(2u, LiveEntries());
  // Ascents 15 and 30: the small run starts 15 lower.
  EXPECT_EQ(15.0f, graphics_->draw_list()[0]->rect.y);
  EXPECT_EQ(0.0f, graphics_->draw_list()[1]->rect.y);
  EXPECT_EQ(10.0f, graphics_->draw_list()[1]->rect.x);
}

}  // namespace
}  // namespace qel
