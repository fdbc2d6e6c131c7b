/*
 * Checks the arithmetic that maps a page rectangle onto a ring whose coordinates wrap at the
 * edges, and that finds the strips a view change exposes. Build cuts a source rectangle at the
 * ring's edges into pieces, each with a place in the ring and a pointer into the source pixels;
 * FitPieceToPage then adjusts a single piece. Exposed strips take two steps, a count and then a
 * call that fills the list with that count.
 */
#include "framework/drawobj/web/ring_wrap_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/drawobj/base/draw_obj_result.h"
#include "tests/framework/drawobj/web/wrap_descriptor.h"
#include "framework/drawobj/web/exposed_rects.h"

namespace qel {
namespace {

using test::Desc;

struct Expected {
  int32_t x, y, width, height;
  int64_t source_offset;  // bytes from the source's start
};

TEST(WrapPieceListTest, Pieces) {
  struct Case {
    const char* name;
    Bounds4 source;
    int32_t sw, sh;
    Bounds4 frame;
    std::vector<Expected> pieces;
    float scale = 1.0f;  // page units to ring pixels
  };
  // On a ring 100 wide, page columns 80 to 120 split at 100: 20 columns go to x 80, and the other
  // 20 wrap to x 0 and start 20 * 4 = 80 bytes into the source. At scale 0.5, page y 5 becomes 2.5
  // and the piece starts on row 2.
  const Case cases[] = {
      {"whole ring is one piece", MakeBounds(0, 0, 100, 50), 100, 50, MakeBounds(0, 0, 100, 50),
       {{0, 0, 100, 50, 0}}},
      {"crossing the right edge", MakeBounds(80, 10, 120, 20), 40, 10, MakeBounds(0, 0, 200, 50),
       {{80, 10, 20, 10, 0}, {0, 10, 20, 10, 20 * 4}}},
      {"crossing both edges", MakeBounds(90, 40, 110, 60), 20, 20, MakeBounds(0, 0, 200, 100),
       {{90, 40, 10, 10, 0},
        {0, 40, 10, 10, 10 * 4},
        {90, 0, 10, 10, 10 * 20 * 4},
        {0, 0, 10, 10, (10 * 20 + 10) * 4}}},
      {"a whole ring off its origin keeps every row and column",
       MakeBounds(30, 10, 130, 60), 100, 50, MakeBounds(30, 10, 130, 60),
       {{30, 10, 70, 40, 0},
        {0, 10, 30, 40, 70 * 4},
        {30, 0, 70, 10, 40 * 100 * 4},
        {0, 0, 30, 10, (40 * 100 + 70) * 4}}},
      {"a page at half the ring's scale", MakeBounds(10, 5, 30, 15), 10, 5,
       MakeBounds(0, 0, 200, 100), {{5, 2, 10, 5, 0}}, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> pixels(size_t(c.sw) * c.sh * 4);
    WrapPieceList list;
    PageMatrix matrix;
    matrix.rows[0][0] = matrix.rows[1][1] = c.scale;
    ASSERT_EQ(kDrawObjOk, list.Build(Desc(c.source, c.sw, c.sh), Desc(c.frame, 100, 50), matrix,
                                     pixels.data()));
    ASSERT_EQ(static_cast<int32_t>(c.pieces.size()), list.Count());
    for (int32_t i = 0; i < list.Count(); ++i) {
      SCOPED_TRACE(i);
      const WrapPiece* p = list.At(i);
      EXPECT_EQ(c.pieces[i].x, p->x);
      EXPECT_EQ(c.pieces[i].y, p->y);
      EXPECT_EQ(c.pieces[i].width, p->width);
      EXPECT_EQ(c.pieces[i].height, p->height);
      // The stride is that of the whole source row, even for a narrower piece, so that a step down
      // stays in the same column.
      EXPECT_EQ(c.sw * 4, p->stride);
      EXPECT_EQ(c.pieces[i].source_offset, p->source - pixels.data());
    }
    EXPECT_EQ(nullptr, list.At(list.Count()));
    EXPECT_EQ(nullptr, list.At(-1));
  }
}

TEST(WrapPieceListTest, NothingToMapLeavesTheListAsItWas) {
  WrapPieceList list;
  const WrapDescriptor ring = Desc(MakeBounds(0, 0, 100, 50), 100, 50);
  // One piece is put in first, so that a Build that fails can be told from one that clears the
  // list: the count must still be 1.
  ASSERT_EQ(kDrawObjOk, list.Build(ring, ring, PageMatrix::Identity(), nullptr));
  struct Case {
    const char* name;
    Bounds4 source;
    int32_t ring_width;
  };
  const Case cases[] = {
      {"outside the frame", MakeBounds(200, 0, 300, 50), 100},
      {"empty", MakeBounds(10, 10, 10, 40), 100},
      {"not a number", MakeBounds(NAN, 0, 10, 10), 100},
      {"infinite", MakeBounds(-INFINITY, 0, INFINITY, 10), 100},
      {"a ring without width", MakeBounds(0, 0, 10, 10), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WrapDescriptor frame = ring;
    frame.width = c.ring_width;
    // The frame is made infinite as well; clipped to the finite one, the rectangle would become an
    // ordinary one.
    if (std::isinf(c.source.max_x)) frame.rect = c.source;
    EXPECT_EQ(kDrawObjErrorNothingToMap,
              list.Build(Desc(c.source, 10, 10), frame, PageMatrix::Identity(), nullptr));
    EXPECT_EQ(1, list.Count());
  }
}

TEST(WrapPieceListTest, PiecesStayInsideTheRingAndTheSource) {
  // A rectangle larger than its source image, at negative page coordinates
  // and crossing the ring's bottom edge.
  std::vector<uint8_t> pixels(40 * 40 * 4);
  // The rectangle spans 50 x 90 units over an image of 40 x 40, so the pieces must be cut to
  // pixels that exist.
  WrapPieceList list;
  ASSERT_EQ(kDrawObjOk, list.Build(Desc(MakeBounds(-20, -20, 30, 70), 40, 40),
                                   Desc(MakeBounds(-40, -40, 40, 80), 100, 50),
                                   PageMatrix::Identity(), pixels.data()));
  ASSERT_GT(list.Count(), 0);
  for (int32_t i = 0; i < list.Count(); ++i) {
    const WrapPiece* p = list.At(i);
    EXPECT_GE(p->x, 0);
    EXPECT_GE(p->y, 0);
    EXPECT_GT(p->width, 0);
    EXPECT_LE(p->x + p->width, 100);
    EXPECT_LE(p->y + p->height, 50);
    // A piece ends height - 1 strides plus one row of its own width after its start, and that must
    // not pass 40 * 40 * 4 = 6400 bytes.
    const int64_t first = p->source - pixels.data();
    EXPECT_GE(first, 0);
    EXPECT_LE(first + int64_t{p->height - 1} * p->stride + p->width * 4,
              static_cast<int64_t>(pixels.size()));
  }
}

TEST(WrapPieceListTest, FittingCutsAndMovesBack) {
  // The piece ends at 90 + 30 = 120 on a page 100 wide. With false it keeps its place; with true
  // it moves back to x 100 - 30 = 70 and y 50 - 20 = 30.
  WrapPiece piece{90, 40, 30, 20, 0, nullptr};
  FitPieceToPage(&piece, 100, 50, false);
  EXPECT_EQ(90, piece.x);
  EXPECT_EQ(30, piece.width);
  FitPieceToPage(&piece, 100, 50, true);
  EXPECT_EQ(70, piece.x);
  EXPECT_EQ(30, piece.y);
  // Moving cannot fit a piece wider than the page, so its width is cut from 300 to 100.
  WrapPiece wide{0, 0, 300, 10, 0, nullptr};
  FitPieceToPage(&wide, 100, 50, true);
  EXPECT_EQ(100, wide.width);
  EXPECT_EQ(0, wide.x);
}

// In the diagonal case the strips do not overlap: the right one stops at y 100, where the bottom
// one takes over the full new width. A view that shrinks on all sides gives the four strips of the
// old view it leaves, and one that grows on all sides gives none.
TEST(ExposedRectsTest, ViewChanges) {
  struct Case {
    const char* name;
    Bounds4 old_rect, new_rect;
    std::vector<Bounds4> expected;
  };
  const Bounds4 o = MakeBounds(0, 0, 100, 100);
  const Case cases[] = {
      {"down", o, MakeBounds(0, 30, 100, 130), {MakeBounds(0, 100, 100, 130)}},
      {"up", o, MakeBounds(0, -30, 100, 70), {MakeBounds(0, -30, 100, 0)}},
      {"right", o, MakeBounds(20, 0, 120, 100), {MakeBounds(100, 0, 120, 100)}},
      {"left", o, MakeBounds(-20, 0, 80, 100), {MakeBounds(-20, 0, 0, 100)}},
      {"diagonal", o, MakeBounds(20, 30, 120, 130),
       {MakeBounds(100, 30, 120, 100), MakeBounds(20, 100, 120, 130)}},
      {"narrower", o, MakeBounds(10, 10, 90, 90),
       {MakeBounds(0, 10, 10, 90), MakeBounds(0, 0, 100, 10), MakeBounds(90, 10, 100, 90),
        MakeBounds(0, 90, 100, 100)}},
      {"wider", o, MakeBounds(-10, -10, 110, 110), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t count = CountExposedRects(c.old_rect, c.new_rect);
    EXPECT_EQ(static_cast<int32_t>(c.expected.size()), count);
    ExposedRects out;
    BuildExposedRects(count, c.old_rect, c.new_rect, &out);
    ASSERT_EQ(count, out.count);
    for (int32_t i = 0; i < count; ++i) {
      SCOPED_TRACE(i);
      EXPECT_TRUE(SameBounds(c.expected[i], out.rects[i]))
          << out.rects[i].min_x << " " << out.rects[i].min_y << " " << out.rects[i].max_x << " "
          << out.rects[i].max_y;
    }
  }
}

}  // namespace
}  // namespace qel
