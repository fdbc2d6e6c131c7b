// The pixel loops of the page ring: copying painted pieces into the ring,
// setting the alpha byte of pieces, and clearing pieces to transparent black.
//
// Each piece is first fitted to the page (FitPieceToPage); then a piece that
// does not lie inside the ring's rows is skipped, and each row is written
// only while it ends inside the buffer's byte size. Four bytes a pixel, the
// alpha in byte 3.
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/drawobj/web/ring_wrap_list.h"

namespace qel {

struct RingTarget {
  uint8_t* pixels = nullptr;  // buffer 0 of the page surface, locked
  size_t bytes = 0;           // its byte size
  int32_t width = 0;          // pixels a row: row pitch / 4
  uint32_t page_width = 0;
  uint32_t page_height = 0;
  bool move_back = true;  // the web object's fitting; the map object only cuts
};

inline constexpr int32_t kRingBytesPerPixel = 4;

void CopyRingPieces(WrapPieceList* pieces, const RingTarget& target);
void SetRingPieceAlpha(WrapPieceList* pieces, const RingTarget& target, uint8_t alpha);
void ClearRingPieces(WrapPieceList* pieces, const RingTarget& target);

}  // namespace qel
