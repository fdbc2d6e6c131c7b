// The layout step and the position step, driven synchronously over the
// fixed-metric fake (size 20: lines 20 high, ascent 15, characters 10 wide).
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "framework/drawobj/text/glyph_metrics_cache.h"
#include "framework/drawobj/text/line_break_tables.h"
#include "framework/drawobj/text/text_layout.h"
#include "framework/drawobj/text/text_result.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "tests/framework/drawobj/text/layout_test_support.h"

namespace qel {
namespace {

using qel_test::LayoutTest;
using qel_test::RunSpans;

// Adds a view of the whole result to the fixture, so that a table case can compare every line and
// run at once.
class LineLayoutTest : public LayoutTest {
 public:
  // The outer index is the line; each inner pair is a run's first character and its character
  // count.
  std::vector<RunSpans> AllRuns() const {
    std::vector<RunSpans> all;
    for (uint32_t i = 0; i < LineCount(); ++i) all.push_back(Runs(i));
    return all;
  }
};

// The end position behind the last character counts as a character of the last run unless stops
// cut the text off. That is why the expected counts of complete texts are one higher than their
// visible characters.
TEST_F(LineLayoutTest, LinesAndRunsOfTheBreaker) {
  enum : int32_t { kWrap = 13, kKinsoku = 14, kEllipsis = 15, kPerChar = 16 };
  struct Case {
    const char* name;
    const char16_t* text;
    std::function<void(LineLayoutTest*)> setup;
    std::vector<RunSpans> lines;
  };
  auto none = [](LineLayoutTest*) {};
  // The height of 1000 leaves only the width to limit the text.
  auto wrap = [](float width) {
    return [width](LineLayoutTest* t) {
      t->SetBox(width, 1000);
      t->SetFlag(kWrap);
    };
  };
  // At width 100 ten characters fit. In "aaaa bbbbb" the tenth ends exactly at 100 and stays. The
  // eleventh character of the kinsoku case is a full stop that may not start a line, so it takes
  // the tenth down with it: 9 characters, then 2 and the end position. The bracket may not end a
  // line, so the break falls back to the space before it. The 52 digits of the last case are 520
  // wide and split after 48, where the segment reaches 480.
  const Case cases[] = {
      {"an empty text is one line of the end position", u"", none, {{{0, 1}}}},
      {"a line feed closes a line", u"ab\ncd", none, {{{0, 3}}, {{3, 3}}}},
      {"a final line feed leaves a line of the end position", u"ab\n", none,
       {{{0, 3}}, {{3, 1}}}},
      {"an empty line between two", u"a\n\nb", none, {{{0, 2}}, {{2, 1}}, {{3, 2}}}},
      {"a wrap breaks after the space", u"aaaa bbbbbbb", wrap(100), {{{0, 5}}, {{5, 8}}}},
      {"a word that fits the box exactly stays", u"aaaa bbbbb", wrap(100), {{{0, 11}}}},
      {"kinsoku keeps a full stop off the line start",
       u"\u3042\u3044\u3046\u3048\u304a\u304b\u304d\u304f\u3051\u3053\u3002", wrap(100),
       {{{0, 9}}, {{9, 3}}}},
      {"without kinsoku the full stop starts the line",
       u"\u3042\u3044\u3046\u3048\u304a\u304b\u304d\u304f\u3051\u3053\u3002",
       [](LineLayoutTest* t) {
         // With kinsoku off the same text breaks at the box edge, so the full stop starts the
         // second line together with the end position.
         t->SetBox(100, 1000);
         t->SetFlag(kWrap);
         t->SetFlag(kKinsoku, false);
       },
       {{{0, 10}}, {{10, 2}}}},
      {"kinsoku keeps an opening bracket with what follows", u"aaaaaaaa (bb", wrap(100),
       {{{0, 9}}, {{9, 4}}}},
      {"a word longer than the box breaks where it does not fit", u"abcdefghijkl", wrap(50),
       {{{0, 5}}, {{5, 5}}, {{10, 3}}}},
      {"a character at x 0 is never moved", u"abc", wrap(5), {{{0, 1}}, {{1, 1}}, {{2, 2}}}},
      {"a style change is a break opportunity", u"abcdefghi",
       [](LineLayoutTest* t) {
         // Five characters fit, but the break goes back to the style change at 3. The next line
         // has no such opportunity and breaks after five characters, where the text no longer
         // fits.
         t->SetBox(50, 1000);
         t->SetFlag(kWrap);
         ASSERT_GE(t->layout_->SetRangeFlagStyle(TextStyle::kBold, 3, 6, 1), 0);
       },
       {{{0, 3}}, {{3, 5}}, {{8, 2}}}},
      {"style runs are runs of their own", u"abcd",
       [](LineLayoutTest* t) {
         // Underlining characters 1 and 2 leaves three runs on one line, the last one holding
         // character 3 and the end position.
         ASSERT_GE(t->layout_->SetRangeFlagStyle(TextStyle::kUnderline, 1, 2, 1), 0);
       },
       {{{0, 1}, {1, 2}, {3, 2}}}},
      {"a run per character", u"0123456789abcdef",
       [](LineLayoutTest* t) { t->SetFlag(kPerChar); },
       {{{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 1},
         {10, 1}, {11, 1}, {12, 1}, {13, 1}, {14, 1}, {15, 1}, {16, 1}}}},
      {"adjust_x with no width ignores word_wrap", u"aaaa bbbb",
       [](LineLayoutTest* t) {
         // The box width is still 0. Were it used for wrapping, the text would break after each
         // character.
         t->SetFlag(kWrap);
         t->SetFlag(9);
       },
       {{{0, 10}}}},
      {"a line limit without ellipsis keeps the first lines", u"a\nb\nc\nd\ne",
       [](LineLayoutTest* t) { ASSERT_GE(t->layout_->SetIntProperty(3, 2), 0); },
       {{{0, 2}}, {{2, 2}}}},
      {"a line limit with ellipsis ends the last line with stops", u"a\nb\nc\nd\ne",
       [](LineLayoutTest* t) {
         // The stops take the place of the second line's feed, so that run counts one character
         // where the case without ellipsis counts two.
         t->SetBox(100, 1000);
         t->SetFlag(kEllipsis);
         ASSERT_GE(t->layout_->SetIntProperty(3, 2), 0);
       },
       {{{0, 2}}, {{2, 1}}}},
      {"a long line is cut to fit its stops", u"abcdefghijklmno",
       [](LineLayoutTest* t) {
         // Three stops of 10 leave 70 of the 100 units, room for seven characters.
         t->SetBox(100, 1000);
         t->SetFlag(kEllipsis);
       },
       {{{0, 7}}}},
      {"the box height ends the text with stops", u"ab\ncd\nef",
       [](LineLayoutTest* t) {
         // Two lines of 20 fit into 45 and a third would reach 60, so the second line ends with
         // the stops and drops its line feed.
         t->SetBox(100, 45);
         t->SetFlag(kEllipsis);
       },
       {{{0, 3}}, {{3, 2}}}},
      {"segments split at 480 units", u"0123456789012345678901234567890123456789012345678901",
       none, {{{0, 48}, {48, 5}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts with new graphics, a new layout and a new cache; otherwise flags and
    // limits from one setup would reach the next.
    TearDown();
    graphics_ = NewForTest<TextGraphics>(nullptr);
    layout_ = UniqueForTest<TextLayout>(graphics_, nullptr);
    cache_ = UniqueForTest<TextSurfaceCache>(memory_.data(), static_cast<uint32_t>(memory_.size()),
                                             "TovQelTextSurfaceCache");
    // The text has to be there before the setup runs, because some setups style ranges such as 3
    // to 8, which are refused when they pass the end of the text.
    ASSERT_GE(layout_->SetString(WString(c.text)), 0);
    c.setup(this);
    Lay(c.text);
    EXPECT_EQ(c.lines, AllRuns());
  }
}

// The end position alone still forms a line, so an empty text takes up the height of its font but
// no width.
TEST_F(LineLayoutTest, AnEmptyTextHasTheFontsHeight) {
  Lay(u"");
  EXPECT_EQ(0.0f, layout_->laid_width());
  EXPECT_EQ(20.0f, layout_->laid_height());
}

TEST_F(LineLayoutTest, LaidOutSizesAreWholeAndEven) {
  // Three advances of 7 add up to 21, an odd width that makes the rounding visible.
  fonts_.SetGlyph(u'a', 0, 7, 7);
  ASSERT_GE(layout_->SetRangeFloatStyle(TextStyle::kFontSize, 0, 0, 21.0f), 0);
  Lay(u"aaa");
  EXPECT_EQ(22.0f, layout_->laid_width());  // 21 made even
  EXPECT_EQ(22.0f, layout_->laid_height());
}

// Five lines would be 100 high; the two that are kept give 2 x 20.
TEST_F(LineLayoutTest, ALineLimitCountsOnlyTheKeptLinesInTheHeight) {
  ASSERT_GE(layout_->SetIntProperty(TextLayout::kMaxLineCount, 2), 0);
  Lay(u"a\nb\nc\nd\ne");
  EXPECT_EQ(40.0f, layout_->laid_height());
}

TEST_F(LineLayoutTest, EllipsisRunsCarryTheirStops) {
  SetBox(100, 1000);
  SetFlag(15);
  Lay(u"abcdefghijklmno");
  // The stops belong to the run they end: they add to its width but not to its character count,
  // and they make no run of their own.
  const GlyphRun& run = *Line(0).runs[0];
  EXPECT_EQ(GlyphRun::kEllipsis, run.flags);
  EXPECT_EQ(100.0f, run.width);  // seven characters and three stops
  EXPECT_EQ(100u, run.pixelWidth);
  EXPECT_EQ(100.0f, Line(0).rect.width);
}

TEST_F(LineLayoutTest, APictogramIsARunOfItsOwnScaledToTheLineAscent) {
  with_emoji_ = true;
  Lay(u"a\uF000b");
  ASSERT_EQ(1u, LineCount());
  EXPECT_EQ((RunSpans{{0, 1}, {1, 1}, {2, 2}}), Runs(0));
  const GlyphRun& emoji = *Line(0).runs[1];
  EXPECT_EQ(GlyphRun::kEmoji, emoji.flags);
  // Scale 15 / 40: advance 32 -> 12, right 36 -> 13.
  EXPECT_EQ(12.0f, emoji.width);
  // Only the horizontal measures are scaled by 0.375; the run keeps the full line height.
  EXPECT_EQ(20.0f, emoji.height);
  EXPECT_EQ(35u, emoji.pixelWidth);   // ceiling(13 / 0.375)
  EXPECT_EQ(54u, emoji.pixelHeight);  // ceiling(20 / 0.375)
  // Computed back from the whole pixel count, so it is 13.125 and slightly wider than the 13 it
  // started from.
  EXPECT_FLOAT_EQ(35 * 0.375f, emoji.inkWidth);
  // The plain character's 10 and the pictogram's 12 come before it.
  EXPECT_EQ(22.0f, X(2));
}

// A pictogram code that the pictogram font does not have starts no run, so all three characters
// and the end position share one.
TEST_F(LineLayoutTest, APictogramTheFontLacksIsMeasuredByTheSystemFont) {
  with_emoji_ = true;
  Lay(u"a\uF8FFb");
  EXPECT_EQ((RunSpans{{0, 4}}), Runs(0));
}

TEST_F(LineLayoutTest, APictogramThatDoesNotFitBecomesItsStops) {
  with_emoji_ = true;
  // Narrow stops, because three of the usual 10 would not fit into the box of 10 either. At 3 each
  // they take 9, while the pictogram needs 12.
  fonts_.SetGlyph(u'.', 0, 3, 3);
  SetBox(10, 1000);
  SetFlag(15);
  Lay(u"\uF000");
  ASSERT_EQ(1u, LineCount());
  ASSERT_EQ(1u, Line(0).runs.size());
  const GlyphRun& stops = *Line(0).runs[0];
  EXPECT_EQ(GlyphRun::kEllipsis, stops.flags);
  // The run stands for no character of the text; only the stops are left in it.
  EXPECT_EQ(0u, stops.count);
  EXPECT_EQ(9.0f, stops.width);
}

// Positions follow the asterisk's advance of 7 instead of the 10 of the hidden letters, so caret
// positions match what is drawn.
TEST_F(LineLayoutTest, AMaskedRunMeasuresAsterisks) {
  fonts_.SetGlyph(u'*', 0, 7, 7);
  ASSERT_GE(layout_->SetRangeFlagStyle(TextStyle::kMask, 0, 0, 1), 0);
  Lay(u"abc");
  EXPECT_EQ(7.0f, X(1));
  EXPECT_EQ(14.0f, X(2));
}

TEST_F(LineLayoutTest, AGlyphOverhangingTheLineStartMovesRight) {
  // The glyph begins 3 units left of its origin and advances by 8. At the line start it is moved
  // right by 3, so the next character stands at 8 + 3 = 11 and no bearing remains.
  fonts_.SetGlyph(u'j', -3, 6, 8);
  Lay(u"jj");
  EXPECT_EQ(11.0f, X(1));  // the first grows by its 3-unit overhang
  EXPECT_EQ(0.0f, Line(0).runs[0]->bearing);
}

// At 500 units the glyph exceeds the 480 of a segment, so nothing can share its run. In the second
// text even the end position has to go into a run of its own.
TEST_F(LineLayoutTest, AGlyphWiderThanASegmentIsARunOfItsOwn) {
  fonts_.SetGlyph(u'W', 0, 500, 500);
  Lay(u"aWb");
  EXPECT_EQ((RunSpans{{0, 1}, {1, 1}, {2, 2}}), Runs(0));
  Lay(u"W");
  EXPECT_EQ((RunSpans{{0, 1}, {1, 1}}), Runs(0));
}

// No run fits into a negative width, not even the stops. The line list must still hold no null
// entries, because the queries and caret moves below walk through it.
TEST_F(LineLayoutTest, ANegativeBoxWithEllipsisDropsEveryRunWithoutHoles) {
  SetBox(-10, 1000);
  SetFlag(15);
  Lay(u"ab\ncd");
  for (const TextLine* line : layout_->lines()) EXPECT_NE(nullptr, line);
  uint32_t count = 9;
  // The count itself is left open; what matters is that the call succeeds on lines without runs.
  EXPECT_EQ(kTextOk, layout_->GetLineCount(&count));
  uint32_t pos = 9;
  const float point[2] = {5, 5};
  EXPECT_EQ(kTextOk, layout_->GetPosFromPoint(point, &pos));
  (void)layout_->MoveCaretLeft();
  (void)layout_->MoveCaretDown();
}

// A pitch replaces the distance between line tops, 30 in place of the line height of 20, while
// line space is added to the height, 20 + 4 = 24. The third line at twice the distance shows that
// the spacing repeats.
TEST_F(LineLayoutTest, LinePitchAndLineSpaceSpaceTheLines) {
  struct Case {
    int32_t id;
    float value;
    float second_top;
  };
  const Case cases[] = {{TextLayout::kLinePitch, 30.0f, 30.0f},
                        {TextLayout::kLineSpace, 4.0f, 24.0f}};
  for (const Case& c : cases) {
    TextLayout layout(nullptr, nullptr);
    ASSERT_GE(layout.SetFloatProperty(c.id, c.value), 0);
    ASSERT_GE(layout.SetString(WString(u"a\nb\nc")), 0);
    ASSERT_EQ(kTextOk, layout.Render(&fonts_, nullptr, nullptr));
    ASSERT_EQ(3u, layout.lines().size());
    EXPECT_EQ(0.0f, layout.lines()[0]->rect.y);
    EXPECT_EQ(c.second_top, layout.lines()[1]->rect.y);
    EXPECT_EQ(2 * c.second_top, layout.lines()[2]->rect.y);
  }
}

// text_align moves each line within the block, which is as wide as its widest line, and align_x
// moves the block within the box. For "both end" the block of 40 starts at 60 and the 20-wide line
// is moved another 20 to 80. Centring 40 in a box of 10 would give -15, which is held at 0.
TEST_F(LineLayoutTest, AlignmentPlacesLinesAndTheBlock) {
  struct Case {
    const char* name;
    int32_t align_x, text_align;
    float box_width;
    float x0, x1;  // the two lines' x ("ab" and "abcd")
  };
  const Case cases[] = {
      {"start", 0, 0, 100, 0, 0},
      {"text_align end", 0, 2, 100, 20, 0},
      {"text_align centre", 0, 1, 100, 10, 0},
      {"align_x centre", 1, 0, 100, 30, 30},
      {"align_x end", 2, 0, 100, 60, 60},
      {"both end", 2, 2, 100, 80, 60},
      {"wider than the box starts at 0", 1, 0, 10, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextLayout layout(nullptr, nullptr);
    ASSERT_GE(layout.SetIntProperty(TextLayout::kAlignX, c.align_x), 0);
    ASSERT_GE(layout.SetIntProperty(TextLayout::kTextAlign, c.text_align), 0);
    const float box[2] = {c.box_width, 100};
    ASSERT_GE(layout.SetVectorProperty(TextLayout::kSize, box), 0);
    ASSERT_GE(layout.SetString(WString(u"ab\nabcd")), 0);
    ASSERT_EQ(kTextOk, layout.Render(&fonts_, nullptr, nullptr));
    EXPECT_EQ(c.x0, layout.lines()[0]->rect.x);
    EXPECT_EQ(c.x1, layout.lines()[1]->rect.x);
  }
}

TEST_F(LineLayoutTest, AlignYCentresTheBlockVertically) {
  SetBox(100, 100);
  ASSERT_GE(layout_->SetIntProperty(TextLayout::kAlignY, 1), 0);
  Lay(u"a\nb");
  // The block of two lines is 40 high, so (100 - 40) / 2 = 30 lies above it.
  EXPECT_EQ(30.0f, Line(0).rect.y);
  EXPECT_EQ(50.0f, Line(1).rect.y);
}

TEST_F(LineLayoutTest, APlacementOnlyPassKeepsTheLinesAndMovesThem) {
  SetBox(100, 100);
  Lay(u"ab");
  // Kept to show by identity that the next pass reuses the line object instead of building an
  // equal one.
  const TextLine* line = layout_->lines()[0];
  const int measured = fonts_.measured;
  // The mask lacks 0x0001, so the pass skips line breaking and with it all measuring. It only
  // moves the 20-wide line to 100 - 20 = 80.
  ASSERT_EQ(0x0006, layout_->SetIntProperty(TextLayout::kAlignX, 2));
  ASSERT_EQ(kTextOk, Pass());
  EXPECT_EQ(line, layout_->lines()[0]);
  EXPECT_EQ(measured, fonts_.measured);
  EXPECT_EQ(80.0f, Line(0).rect.x);
}

TEST_F(LineLayoutTest, CachedMetricsMeasureACharacterOncePerFont) {
  auto* source = NewForTest<qel_test::FakeFontRasterizer>();
  GlyphMetricsCache cached(source);
  SetBox(100, 1000);
  SetFlag(13);
  ASSERT_GE(layout_->SetString(WString(u"ab ab ab ab ab ab ab ab ab ab ab ab ab ab")), 0);
  // Characters 20 to 22 are a space, an a and a b, so the bold font needs all three glyphs once:
  // three plain and three bold make six.
  ASSERT_GE(layout_->SetRangeFlagStyle(TextStyle::kBold, 20, 3, 1), 0);
  ASSERT_GE(layout_->SetRangeFlagStyle(TextStyle::kUnderline, 30, 3, 1), 0);
  ASSERT_EQ(kTextOk, layout_->Render(&cached, nullptr, nullptr));
  const std::vector<RunSpans> first = AllRuns();
  // Makes sure that the text really wrapped, since comparing a single line would say little about
  // the breaks.
  EXPECT_LT(1u, first.size());
  // a, b and the space, plain and bold; underlining picks no other font.
  EXPECT_EQ(6, source->measured);
  // Laid out again in another box: nothing new to measure, the same lines
  // as without the cache.
  SetBox(60, 1000);
  ASSERT_EQ(kTextOk, layout_->Render(&cached, nullptr, nullptr));
  EXPECT_EQ(6, source->measured);
  const std::vector<RunSpans> cached_lines = AllRuns();
  // Pass measures with the fixture's own uncached rasterizer, so equal runs at both widths show
  // that the cache does not change the layout.
  SetBox(100, 1000);
  ASSERT_EQ(kTextOk, Pass());
  EXPECT_EQ(first, AllRuns());
  SetBox(60, 1000);
  ASSERT_EQ(kTextOk, Pass());
  EXPECT_EQ(cached_lines, AllRuns());
  // Another size is another font.
  ASSERT_GE(layout_->SetRangeFloatStyle(TextStyle::kFontSize, 0, 2, 30.0f), 0);
  ASSERT_EQ(kTextOk, layout_->Render(&cached, nullptr, nullptr));
  // The range covers only the first a and b, which adds two measurements at the new size to the
  // earlier six.
  EXPECT_EQ(8, source->measured);
}

TEST_F(LineLayoutTest, CachedMetricsPassFailuresOnAndKeepNothingOfThem) {
  auto* source = NewForTest<qel_test::FakeFontRasterizer>();
  GlyphMetricsCache cached(source);
  GlyphMetrics metrics;
  EXPECT_EQ(kTextOk, cached.GetGlyphMetrics(u'a', &metrics));  // no style: straight through
  ASSERT_EQ(kTextOk, cached.SetStyle(qel_test::MakeStyle(20.0f)));
  // Arms the failure for the very next measurement. The error must reach the caller and must not
  // be stored, so the same request then succeeds.
  source->FailNth(qel_test::FakeFontRasterizer::kGlyphMetrics, 1, kTextErrorNoMemory);
  EXPECT_EQ(kTextErrorNoMemory, cached.GetGlyphMetrics(u'a', &metrics));
  EXPECT_EQ(kTextOk, cached.GetGlyphMetrics(u'a', &metrics));
  EXPECT_EQ(10.0f, metrics.advance);
  EXPECT_EQ(kTextOk, cached.GetGlyphMetrics(u'a', &metrics));
  // The unstyled call and the successful retry count; the failed call does not, and the repeat
  // came from the cache.
  EXPECT_EQ(2, source->measured);
  EXPECT_EQ(kTextOk, cached.ClearStyle());
  EXPECT_EQ(kTextOk, cached.GetGlyphMetrics(u'a', &metrics));
  // After ClearStyle there is again no font to file the metrics under, so even a character
  // measured before goes to the source.
  EXPECT_EQ(3, source->measured);
}

// The sizes catch a lost or doubled entry and the order check a misplaced one. The lookups cover a
// hit in each of the two no-break tables and a miss for an ordinary letter.
TEST(LineBreakTablesTest, TablesAreSortedWithTheirSizes) {
  EXPECT_EQ(26u, BreakAfterChars().size());
  EXPECT_EQ(22u, NoBreakAfterChars().size());
  EXPECT_EQ(45u, NoBreakBeforeChars().size());
  for (auto table : {BreakAfterChars(), NoBreakAfterChars(), NoBreakBeforeChars()}) {
    EXPECT_TRUE(std::is_sorted(table.begin(), table.end()));
  }
  EXPECT_TRUE(InCharTable(NoBreakBeforeChars(), 0x3002));
  EXPECT_TRUE(InCharTable(NoBreakAfterChars(), 0x300C));
  EXPECT_FALSE(InCharTable(BreakAfterChars(), u'a'));
}

}  // namespace
}  // namespace qel
