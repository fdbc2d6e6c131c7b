#include "framework/drawobj/web/ring_pixels.h"

#include <cstring>

namespace qel {
namespace {

// A fitted piece that lies wholly inside the ring's rows.
bool InsideRing(const WrapPiece& piece, const RingTarget& target) {
  return piece.width > 0 && piece.height > 0 && piece.x >= 0 && piece.y >= 0 &&
         int64_t{piece.x} + piece.width <= target.width;
}

// Calls fn(piece, row address, row index, row bytes) for every row of every
// fitted piece inside the ring whose bytes end inside the buffer.
//
// Pieces that share their rows (a page split at the ring's right edge) go
// row by row together: the two parts of a source row and of a ring row are
// then read and written one after the other, as a copy of whole rows would,
// instead of in two passes down each half. Pieces never share a ring pixel
// within a row pair's turn in a way that reorders writes to it: a later
// piece still writes after an earlier one on the same row.
template <typename Fn>
void ForEachRow(WrapPieceList* pieces, const RingTarget& target, Fn fn) {
  if (target.pixels == nullptr || target.width <= 0) return;
  const int32_t count = pieces->Count();
  for (int32_t i = 0; i < count; ++i) {
    FitPieceToPage(pieces->At(i), target.page_width, target.page_height, target.move_back);
  }
  for (int32_t first = 0; first < count;) {
    const WrapPiece& lead = *pieces->At(first);
    int32_t end = first + 1;
    while (end < count && pieces->At(end)->y == lead.y && pieces->At(end)->height == lead.height) {
      ++end;
    }
    for (int32_t r = 0; r < lead.height; ++r) {
      for (int32_t i = first; i < end; ++i) {
        const WrapPiece& piece = *pieces->At(i);
        if (!InsideRing(piece, target)) continue;
        const size_t row_bytes = size_t(piece.width) * kRingBytesPerPixel;
        const size_t offset =
            (size_t(target.width) * size_t(piece.y + r) + size_t(piece.x)) * kRingBytesPerPixel;
        // Rows only go further on: the rest of the piece lies past the end too.
        if (offset > target.bytes || row_bytes > target.bytes - offset) continue;
        fn(piece, target.pixels + offset, r, row_bytes);
      }
    }
    first = end;
  }
}

}  // namespace

void CopyRingPieces(WrapPieceList* pieces, const RingTarget& target) {
  ForEachRow(pieces, target, [](const WrapPiece& piece, uint8_t* row, int32_t r, size_t bytes) {
    if (piece.source == nullptr) return;
    std::memcpy(row, piece.source + size_t(r) * size_t(piece.stride), bytes);
  });
}

void SetRingPieceAlpha(WrapPieceList* pieces, const RingTarget& target, uint8_t alpha) {
  ForEachRow(pieces, target, [alpha](const WrapPiece&, uint8_t* row, int32_t, size_t bytes) {
    for (size_t b = 3; b < bytes; b += kRingBytesPerPixel) row[b] = alpha;
  });
}

void ClearRingPieces(WrapPieceList* pieces, const RingTarget& target) {
  ForEachRow(pieces, target, [](const WrapPiece&, uint8_t* row, int32_t, size_t bytes) {
    std::memset(row, 0, bytes);
  });
}

}  // namespace qel
