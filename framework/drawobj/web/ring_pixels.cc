#include "framework/drawobj/web/ring_pixels.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace qel {
namespace {

// A fitted piece that lies wholly inside the ring's rows.
bool InsideRing(const WrapPiece& piece, const RingTarget& target) {
  return piece.width > 0 && piece.height > 0 && piece.x >= 0 && piece.y >= 0 &&
         int64_t{piece.x} + piece.width <= target.width;
}

// A piece's rows in the ring, worked out once: rows [0, rows) start at
// `first` + r x pitch and are `bytes` long, and all of them end inside the
// buffer. Rows only go further on, so the first row past the buffer's end
// ends the piece.
struct PieceRows {
  const WrapPiece* piece = nullptr;
  size_t first = 0;
  size_t bytes = 0;
  int32_t rows = 0;
};

PieceRows RowsOf(const WrapPiece& piece, const RingTarget& target) {
  PieceRows out;
  out.piece = &piece;
  if (!InsideRing(piece, target)) return out;
  const size_t pitch = size_t(target.width) * kRingBytesPerPixel;
  out.bytes = size_t(piece.width) * kRingBytesPerPixel;
  out.first = pitch * size_t(piece.y) + size_t(piece.x) * kRingBytesPerPixel;
  if (out.first > target.bytes || out.bytes > target.bytes - out.first) return out;
  // Whole rows after the first that still end inside the buffer.
  const size_t more = (target.bytes - out.first - out.bytes) / pitch;
  out.rows = static_cast<int32_t>(std::min<size_t>(size_t(piece.height), more + 1));
  return out;
}

// Calls fn(piece, row address, row index, row bytes) for every row of every
// fitted piece inside the ring whose bytes end inside the buffer.
//
// Pieces that share their rows (a page split at the ring's right edge) go
// row by row together: the two parts of a source row and of a ring row are
// then read and written one after the other, as a copy of whole rows would,
// instead of in two passes down each half. Within a turn the pieces go in
// their order, so where two cover the same pixels the later one's stay.
template <typename Fn>
void ForEachRow(WrapPieceList* pieces, const RingTarget& target, Fn fn) {
  if (target.pixels == nullptr || target.width <= 0) return;
  const int32_t count = pieces->Count();
  for (int32_t i = 0; i < count; ++i) {
    FitPieceToPage(pieces->At(i), target.page_width, target.page_height, target.move_back);
  }
  const size_t pitch = size_t(target.width) * kRingBytesPerPixel;
  PieceRows group[WrapPieceList::kMaxPieces];
  for (int32_t first = 0; first < count;) {
    const WrapPiece& lead = *pieces->At(first);
    int32_t n = 0;
    int32_t rows = 0;
    for (int32_t i = first; i < count; ++i) {
      const WrapPiece& piece = *pieces->At(i);
      if (i > first && (piece.y != lead.y || piece.height != lead.height)) break;
      group[n] = RowsOf(piece, target);
      rows = std::max(rows, group[n].rows);
      ++n;
    }
    for (int32_t r = 0; r < rows; ++r) {
      for (int32_t i = 0; i < n; ++i) {
        const PieceRows& g = group[i];
        if (r < g.rows) fn(*g.piece, target.pixels + g.first + size_t(r) * pitch, r, g.bytes);
      }
    }
    first += n;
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
  // Whole pixels as words (on a little-endian host the fourth byte of each
  // is the word's top byte), so the loop runs many pixels a step; a ragged
  // tail, or a big-endian host, byte by byte.
  const uint32_t alpha_bits = static_cast<uint32_t>(alpha) << 24;
  ForEachRow(pieces, target, [alpha, alpha_bits](const WrapPiece&, uint8_t* row, int32_t,
                                                 size_t bytes) {
    const size_t pixels =
        std::endian::native == std::endian::little ? bytes / kRingBytesPerPixel : 0;
    for (size_t p = 0; p < pixels; ++p) {
      uint32_t word;
      std::memcpy(&word, row + p * kRingBytesPerPixel, sizeof word);
      word = (word & 0x00FFFFFFu) | alpha_bits;
      std::memcpy(row + p * kRingBytesPerPixel, &word, sizeof word);
    }
    for (size_t b = pixels * kRingBytesPerPixel + 3; b < bytes; b += kRingBytesPerPixel) {
      row[b] = alpha;
    }
  });
}

void ClearRingPieces(WrapPieceList* pieces, const RingTarget& target) {
  ForEachRow(pieces, target, [](const WrapPiece&, uint8_t* row, int32_t, size_t bytes) {
    std::memset(row, 0, bytes);
  });
}

}  // namespace qel
