#include "framework/drawobj/web/ring_pixels.h"

#include <cstring>

namespace qel {
namespace {

// Calls fn(row address, row index) for every row of every fitted piece
// that lies wholly inside the ring and the buffer.
template <typename Fn>
void ForEachRow(WrapPieceList* pieces, const RingTarget& target, Fn fn) {
  if (target.pixels == nullptr || target.width <= 0) return;
  for (int32_t i = 0; i < pieces->Count(); ++i) {
    WrapPiece* piece = pieces->At(i);
    FitPieceToPage(piece, target.page_width, target.page_height, target.move_back);
    if (piece->width <= 0 || piece->height <= 0 || piece->x < 0 || piece->y < 0 ||
        int64_t{piece->x} + piece->width > target.width) {
      continue;
    }
    const size_t row_bytes = size_t(piece->width) * kRingBytesPerPixel;
    for (int32_t r = 0; r < piece->height; ++r) {
      const size_t offset =
          (size_t(target.width) * size_t(piece->y + r) + size_t(piece->x)) * kRingBytesPerPixel;
      if (offset > target.bytes || row_bytes > target.bytes - offset) break;
      fn(*piece, target.pixels + offset, r, row_bytes);
    }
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
