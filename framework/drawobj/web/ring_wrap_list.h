// WrapPieceList: a page rectangle mapped onto a wrap-around page surface.
//
// The web and map objects keep their page in one surface used as a ring:
// page points map to surface pixels through a pixel matrix, taken modulo the
// surface's width W and height H. Build splits a rectangle at the ring's
// edges into 1, 2 or 4 pieces, each with its place in the surface and where
// its pixels start in the source image.
//
// Every piece Build keeps lies inside [0, W) x [0, H), and, when a source
// image is given, reads only inside it: rectangles that would reach past
// either are cut, pieces left empty are dropped, and non-finite or huge
// coordinates map nothing. So a caller that also cuts pieces to its page
// size never writes outside the surface or reads outside the source.
#pragma once

#include <cstdint>

#include "framework/drawobj/web/page_matrix.h"
#include "framework/runtime/maths/bounds4.h"

namespace qel {

// A source (the painted pixels) or frame (the ring) descriptor.
struct WrapDescriptor {
  Bounds4 rect;
  int32_t width = 0;  // pixels (the ring: row pitch / bytes per pixel)
  int32_t height = 0;
  int32_t bytes_per_pixel = 0;
};

struct WrapPiece {
  int32_t x = 0;  // in surface pixels
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t stride = 0;              // source row stride in bytes
  const uint8_t* source = nullptr;  // first source pixel; null without a source
};

class WrapPieceList {
 public:
  static constexpr int32_t kMaxPieces = 4;

  WrapPieceList() = default;
  WrapPieceList(const WrapPieceList&) = delete;
  WrapPieceList& operator=(const WrapPieceList&) = delete;

  // 0, or 0x80AF0001 (the list left as it was) when the rectangles do not
  // meet, the frame has no size or the mapping leaves the finite range.
  [[nodiscard]] int32_t Build(const WrapDescriptor& source, const WrapDescriptor& frame,
                              const PageMatrix& matrix, const uint8_t* pixels);

  int32_t Count() const { return count_; }
  // The piece, or null outside 0..count - 1.
  const WrapPiece* At(int32_t index) const;
  WrapPiece* At(int32_t index);
  void Clear() { count_ = 0; }

 private:
  WrapPiece pieces_[kMaxPieces];
  int32_t count_ = 0;
};

// Cuts a piece's width and height to the page; with `move_back`, then moves
// x and y back so that it ends inside the page (the web object's rule; the
// map object only cuts).
void FitPieceToPage(WrapPiece* piece, uint32_t page_width, uint32_t page_height, bool move_back);

}  // namespace qel
