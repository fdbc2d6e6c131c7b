#include "framework/drawobj/web/ring_pixels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "framework/drawobj/base/draw_obj_result.h"
#include "tests/framework/drawobj/web/wrap_descriptor.h"

namespace qel {
namespace {

constexpr int32_t kRingW = 100;
constexpr int32_t kRingH = 50;

// Source pixel (x, y) of a page as one word.
uint32_t SourceWord(int32_t x, int32_t y) { return 0xFF000000u | uint32_t(y) << 8 | uint32_t(x); }

using test::Desc;

// The whole of `ring` as the target, a ring (and page) `width` pixels wide.
RingTarget TargetOver(std::vector<uint32_t>* ring, int32_t width, int32_t page_height) {
  RingTarget target;
  target.pixels = reinterpret_cast<uint8_t*>(ring->data());
  target.bytes = ring->size() * sizeof(uint32_t);
  target.width = width;
  target.page_width = static_cast<uint32_t>(width);
  target.page_height = static_cast<uint32_t>(page_height);
  return target;
}

// A whole page off the ring's origin lands in four pieces; copied in, every
// ring pixel holds the page pixel that maps onto it, and a buffer shorter
// than the ring takes the rows that fit and nothing past its end.
TEST(RingPixelsTest, APageCopiedAcrossTheRingsEdges) {
  struct Case {
    const char* name;
    int32_t buffer_rows;
  };
  for (const Case& c : {Case{"whole buffer", kRingH}, Case{"one row short", kRingH - 1},
                        Case{"half the rows", kRingH / 2}}) {
    SCOPED_TRACE(c.name);
    std::vector<uint32_t> page(size_t(kRingW) * kRingH);
    for (int32_t y = 0; y < kRingH; ++y) {
      for (int32_t x = 0; x < kRingW; ++x) page[size_t(y) * kRingW + x] = SourceWord(x, y);
    }
    const Bounds4 view = MakeBounds(30, 10, 30 + kRingW, 10 + kRingH);
    WrapPieceList pieces;
    ASSERT_EQ(kDrawObjOk, pieces.Build(Desc(view, kRingW, kRingH), Desc(view, kRingW, kRingH),
                                       PageMatrix::Identity(),
                                       reinterpret_cast<const uint8_t*>(page.data())));
    ASSERT_EQ(4, pieces.Count());
    // Exactly the buffer's size, so that ASan sees a write past it.
    std::vector<uint32_t> ring(size_t(kRingW) * c.buffer_rows, 0);
    CopyRingPieces(&pieces, TargetOver(&ring, kRingW, kRingH));
    int32_t wrong = 0;
    for (int32_t y = 0; y < c.buffer_rows; ++y) {
      for (int32_t x = 0; x < kRingW; ++x) {
        const uint32_t expected = SourceWord((x + kRingW - 30) % kRingW, (y + kRingH - 10) % kRingH);
        if (ring[size_t(y) * kRingW + x] != expected) ++wrong;
      }
    }
    EXPECT_EQ(0, wrong);
  }
}

// Pieces on the same rows go row by row together; where two of them cover
// the same pixels the later piece's pixels stay, as in piece order.
TEST(RingPixelsTest, TheLaterOfTwoPiecesOnOneRowWins) {
  const uint32_t first_source[4] = {1, 1, 1, 1};
  const uint32_t second_source[4] = {2, 2, 2, 2};
  WrapPieceList pieces;
  std::vector<uint32_t> page(8 * 2, 0);
  // Crossing the ring's right edge: two pieces, replaced below.
  ASSERT_EQ(kDrawObjOk, pieces.Build(Desc(MakeBounds(6, 0, 10, 2), 4, 2),
                                     Desc(MakeBounds(0, 0, 16, 2), 8, 2),
                                     PageMatrix::Identity(),
                                     reinterpret_cast<const uint8_t*>(page.data())));
  ASSERT_EQ(2, pieces.Count());
  // Both pieces on row 0 and 1, columns 1..3 and 2..4: they meet in 2..3.
  WrapPiece* a = pieces.At(0);
  WrapPiece* b = pieces.At(1);
  *a = WrapPiece{1, 0, 3, 2, 0, reinterpret_cast<const uint8_t*>(first_source)};
  *b = WrapPiece{2, 0, 3, 2, 0, reinterpret_cast<const uint8_t*>(second_source)};
  std::vector<uint32_t> ring(8 * 2, 0);
  CopyRingPieces(&pieces, TargetOver(&ring, 8, 2));
  for (int32_t y = 0; y < 2; ++y) {
    SCOPED_TRACE(y);
    const uint32_t* row = ring.data() + y * 8;
    EXPECT_EQ((std::vector<uint32_t>{0, 1, 2, 2, 2, 0, 0, 0}), std::vector<uint32_t>(row, row + 8));
  }
}

}  // namespace
}  // namespace qel
