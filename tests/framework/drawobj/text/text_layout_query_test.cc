// Queries on the results: sizes, line and glyph records, hit testing, caret
// moves and the selection's rectangles.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "framework/drawobj/text/text_graphics.h"
#include "framework/drawobj/text/text_layout.h"
#include "framework/drawobj/text/text_result.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "tests/framework/drawobj/text/layout_test_support.h"

namespace qel {
namespace {

using qel_test::LayoutTest;

// Boxes of 100 x 100: a box's visible window clips the caret and the
// selection.
class QueryTest : public LayoutTest {
 public:
  void SetUp() override { SetBox(100, 100); }
  // Read through GetCaretPos, which answers kTextOk even while a pass is pending, so a test can
  // check the stored caret before any results exist.
  uint32_t Caret() const {
    uint32_t caret = 0;
    EXPECT_EQ(kTextOk, layout_->GetCaretPos(&caret));
    return caret;
  }
  // The start value 99 lies past the end of the short texts used here, so a query that answers
  // kTextOk without writing a position can't pass for a right answer.
  uint32_t PosAt(float x, float y) const {
    const float point[2] = {x, y};
    uint32_t pos = 99;
    EXPECT_EQ(kTextOk, layout_->GetPosFromPoint(point, &pos));
    return pos;
  }
  // The rectangles are taken from the graphics after an Update, not from the layout, so a test
  // sees what reached the drawing side.
  std::vector<TextRect> Selection() {
    (void)graphics_->Update();
    return graphics_->drawn_selection();
  }
};

// A changed alignment leaves the lines known but their places open: queries that need coordinates
// answer kTextErrorNoResults until the next pass, and so do caret moves and selecting by points.
TEST_F(QueryTest, PendingPlacementHidesTheResults) {
  Lay(u"ab\ncd");
  ASSERT_EQ(0x0006, layout_->SetIntProperty(TextLayout::kAlignX, 1));
  float w = 0, h = 0;
  uint32_t pos = 0;
  const float point[2] = {0, 0};
  TextGlyphInfo glyph;
  TextLineInfo line;
  EXPECT_EQ(kTextErrorNoResults, layout_->GetLayoutSize(&w, &h));
  EXPECT_EQ(kTextErrorNoResults, layout_->GetSize(&w, &h));
  EXPECT_EQ(kTextErrorNoResults, layout_->GetPosFromPoint(point, &pos));
  EXPECT_EQ(kTextErrorNoResults, layout_->GetGlyphInfo(0, &glyph));
  EXPECT_EQ(kTextErrorNoResults, layout_->GetLineInfo(0, &line));
  EXPECT_EQ(kTextErrorNoResults, layout_->MoveCaretLeft());
  EXPECT_EQ(kTextErrorNoResults, layout_->SetSelectionFromPoints(point, point));
  uint32_t count = 0;
  EXPECT_EQ(kTextOk, layout_->GetLineCount(&count));  // only placement is pending
  EXPECT_EQ(2u, count);
  // A new string makes the line breaks stale too, so now even the line count is refused. Setters
  // may answer a positive value on success, hence the check for >= 0 where queries are compared
  // with kTextOk.
  ASSERT_GE(layout_->SetString(WString(u"xyz")), 0);
  EXPECT_EQ(kTextErrorNoResults, layout_->GetLineCount(&count));
}

// GetSize answers the box's extent on an axis whose adjust flag is off and the text's extent where
// it is on; GetLayoutSize answers the text's extent in all three cases. "abc" is three advances of
// 10 on one line of 20, so 30 x 20 in a box of 100 x 50.
TEST_F(QueryTest, SizesFollowTheAdjustFlags) {
  struct Case {
    bool adjust_x, adjust_y;
    float width, height;
  };
  const Case cases[] = {{false, false, 100, 50}, {true, false, 30, 50}, {true, true, 30, 20}};
  for (const Case& c : cases) {
    // A fresh layout for each case keeps one case's flags and results out of the next. The layout
    // owns the graphics given to it, so graphics_ has to move to the new object in the same
    // statement. The box made in SetUp belongs to the old layout and is set again below.
    layout_ = UniqueForTest<TextLayout>(graphics_ = NewForTest<TextGraphics>(nullptr), nullptr);
    SetBox(100, 50);
    SetFlag(9, c.adjust_x);
    SetFlag(10, c.adjust_y);
    Lay(u"abc");
    float w = 0, h = 0;
    EXPECT_EQ(kTextOk, layout_->GetSize(&w, &h));
    EXPECT_EQ(c.width, w);
    EXPECT_EQ(c.height, h);
    EXPECT_EQ(kTextOk, layout_->GetLayoutSize(&w, &h));
    EXPECT_EQ(30.0f, w);
    EXPECT_EQ(20.0f, h);
  }
}

TEST_F(QueryTest, LineAndGlyphRecords) {
  Lay(u"ab\ncd");
  TextLineInfo info;
  ASSERT_EQ(kTextOk, layout_->GetLineInfo(0, &info));
  EXPECT_EQ(0u, info.first);
  EXPECT_EQ(2u, info.count);
  EXPECT_EQ(15.0f, info.ascent);
  EXPECT_EQ(2.0f, info.descent);
  ASSERT_EQ(kTextOk, layout_->GetLineInfo(1, &info));
  EXPECT_EQ(3u, info.first);
  EXPECT_EQ(2u, info.count);
  EXPECT_EQ(20.0f, info.rect.y);
  EXPECT_EQ(kTextErrorBadArgument, layout_->GetLineInfo(2, &info));
  TextGlyphInfo glyph;
  ASSERT_EQ(kTextOk, layout_->GetGlyphInfo(4, &glyph));
  EXPECT_EQ(10.0f, glyph.x);
  EXPECT_EQ(1u, glyph.line);
  // The position after the last character has a glyph record as well, which gives the caret a
  // place at the end of the text; index 6 is the first one refused.
  EXPECT_EQ(kTextOk, layout_->GetGlyphInfo(5, &glyph));
  EXPECT_EQ(kTextErrorBadArgument, layout_->GetGlyphInfo(6, &glyph));
}

// The expected values fit a choice of the line by its nearest centre, then of the position by its
// nearest x, with ties going to the later one. The point (5, 10) is 5 away from both x 0 and x 10
// and gives 1. Points outside the text still find a position: (0, 500) takes the last line and its
// start, 3.
TEST_F(QueryTest, PointsMapToTheNearestCaretPosition) {
  Lay(u"ab\ncd");  // positions at x 0, 10, 20 on lines of centre 10 and 30
  struct Case {
    const char* name;
    float x, y;
    uint32_t pos;
  };
  const Case cases[] = {
      {"on a character", 11, 10, 1},
      {"halfway between two positions: the later", 5, 10, 1},
      {"right of a line: its line feed", 80, 10, 2},
      {"right of the last line: the end", 80, 30, 5},
      {"left of the text", -20, 30, 3},
      {"halfway between line centres: the lower", 0, 20, 3},
      {"above the text", 10, -100, 1},
      {"below the text", 0, 500, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.pos, PosAt(c.x, c.y));
  }
}

// Moves up and down look for the same x in the neighbouring line: position 1 at x 10 goes down to
// 4, also at x 10. A move with nowhere to go answers kTextOk and leaves the caret where it was.
TEST_F(QueryTest, CaretMoves) {
  Lay(u"ab\ncd");
  struct Case {
    const char* name;
    uint32_t from;
    std::function<int32_t(TextLayout*)> move;
    uint32_t to;
  };
  auto right = [](TextLayout* l) { return l->MoveCaretRight(); };
  auto left = [](TextLayout* l) { return l->MoveCaretLeft(); };
  auto up = [](TextLayout* l) { return l->MoveCaretUp(); };
  auto down = [](TextLayout* l) { return l->MoveCaretDown(); };
  const Case cases[] = {
      {"right before the line feed goes to the next line", 2, right, 3},
      {"left at a line start goes before the line feed", 3, left, 2},
      {"right at the end stays", 5, right, 5},
      {"left at the start stays", 0, left, 0},
      {"right inside a line", 0, right, 1},
      {"down keeps the x", 1, down, 4},
      {"down on the last line stays", 4, down, 4},
      {"up keeps the x", 5, up, 2},
      {"up on the first line stays", 1, up, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(kTextOk, layout_->SetCaretPos(c.from));
    EXPECT_EQ(kTextOk, c.move(layout_.get()));
    EXPECT_EQ(c.to, Caret());
  }
  // SetCaretPos accepts a position past the end, here 9 with the end at 5; the move that starts
  // from it is what fails.
  ASSERT_EQ(kTextOk, layout_->SetCaretPos(9));
  EXPECT_EQ(kTextErrorBadArgument, layout_->MoveCaretRight());
}

// The drawn caret snaps to the position found, not to the point given: x 11 on the second line is
// nearest to position 4, so the caret stands at x 10, y 20.
TEST_F(QueryTest, TheCaretRectangleFollowsTheCaret) {
  Lay(u"ab\ncd");
  const float point[2] = {11, 30};
  ASSERT_EQ(kTextOk, layout_->SetCaretFromPoint(point));
  EXPECT_EQ(4u, Caret());
  (void)graphics_->Update();
  EXPECT_EQ(10.0f, graphics_->drawn_caret_pos()[0]);
  EXPECT_EQ(20.0f, graphics_->drawn_caret_pos()[1]);
  EXPECT_EQ(20.0f, graphics_->drawn_caret_height());
  // A caret outside the results draws nothing.
  ASSERT_EQ(kTextOk, layout_->SetCaretPos(40));
  (void)graphics_->Update();
  EXPECT_EQ(0.0f, graphics_->drawn_caret_height());
}

// Without results SetCaretPos answers kTextErrorNoResults but still stores the position. Callers
// can't read that code as "caret unchanged": the following pass places the caret at 1, x 10.
TEST_F(QueryTest, ACaretSetWhileAPassIsPendingIsDrawnByItsCommit) {
  ASSERT_GE(layout_->SetString(WString(u"abc")), 0);
  EXPECT_EQ(kTextErrorNoResults, layout_->SetCaretPos(1));
  EXPECT_EQ(1u, Caret());
  ASSERT_EQ(kTextOk, Pass());
  (void)graphics_->Update();
  EXPECT_EQ(10.0f, graphics_->drawn_caret_pos()[0]);
  EXPECT_EQ(20.0f, graphics_->drawn_caret_height());
}

// Each touched line gives one rectangle, ending at its line feed's x. Start 2 and length 8 cover
// indices 2 to 9: "c" from x 20 to 30, all of "defg", and "h".
TEST_F(QueryTest, SelectionRectangles) {
  Lay(u"abc\ndefg\nhi");  // lines 0-3, 4-8, 9-11
  struct Case {
    const char* name;
    uint32_t start, length;
    std::vector<TextRect> rects;
  };
  const Case cases[] = {
      {"nothing selected", 1, 0, {}},
      {"inside a line", 1, 2, {{10, 0, 20, 20}}},
      {"over three lines", 2, 8,
       {{20, 0, 10, 20}, {0, 20, 40, 20}, {0, 40, 10, 20}}},
      {"past the end", 2, 30, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A range past the end is accepted here as well, but it draws no rectangle at all rather than
    // one cut to the text: 2 + 30 is beyond the end at 11.
    ASSERT_EQ(kTextOk, layout_->SetSelection(c.start, c.length));
    EXPECT_EQ(c.rects, Selection());
  }
}

TEST_F(QueryTest, SelectingByPointsReachesTheLineEnd) {
  fonts_.SetGlyph(u'c', 0, 7, 7);
  Lay(u"abc\nd");  // the line feed at x 27, the line 28 wide
  const float a[2] = {12, 10};
  const float b[2] = {28, 10};  // nearer the line's right edge than to its line feed
  EXPECT_EQ(3u, PosAt(b[0], b[1]));
  // The points are given right to left, and the selection still starts at the smaller position.
  // Point a gives 1. Point b lies on the right edge at 28, past the line feed at 27, so the end
  // becomes 4 where PosAt answers 3; the length is 4 - 1 = 3, not 2.
  ASSERT_EQ(kTextOk, layout_->SetSelectionFromPoints(b, a));
  uint32_t start = 0, length = 0;
  ASSERT_EQ(kTextOk, layout_->GetSelection(&start, &length));
  EXPECT_EQ(1u, start);
  EXPECT_EQ(3u, length);  // up to the line's end, past its line feed
}

TEST_F(QueryTest, AnEmptyTextAnswersZeroAndSelectsNothing) {
  Lay(u"");
  EXPECT_EQ(0u, PosAt(30, 30));
  const float a[2] = {0, 0};
  const float b[2] = {50, 50};
  ASSERT_EQ(kTextOk, layout_->SetSelection(0, 0));
  EXPECT_EQ(kTextOk, layout_->SetSelectionFromPoints(a, b));
  // Values other than zero, so that the zero length below must have been written by GetSelection.
  uint32_t start = 9, length = 9;
  ASSERT_EQ(kTextOk, layout_->GetSelection(&start, &length));
  EXPECT_EQ(0u, length);
}

}  // namespace
}  // namespace qel
