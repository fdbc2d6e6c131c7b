// PageRing: the state the web and the map object keep about their page:
// the two matrices, the page surface used as a ring, the client, the view
// and display rectangles, the page size, the exposed rectangles and the
// scaling mode. The map object keeps a second one of its own.
#pragma once

#include <cstdint>

#include "framework/drawobj/web/exposed_rects.h"
#include "framework/drawobj/web/page_matrix.h"
#include "framework/drawobj/web/ring_pixels.h"
#include "framework/drawobj/web/ring_wrap_list.h"
#include "framework/runtime/memory/ref_counted.h"

namespace qel {

class Surface;
class WebObjClient;

struct PageRing {
  PageMatrix uv;
  PageMatrix pixel;
  RefPtr<Surface> surface;
  WebObjClient* client = nullptr;
  Bounds4 view;
  Bounds4 display;
  uint32_t page_width = 0;
  uint32_t page_height = 0;
  ExposedRects exposed;
  int32_t mode = 0;

  // (1/w, 0), (0, 1/h), (0, 1) for a rectangle with a positive size, else
  // identity.
  void ComputeUvMatrix(const Bounds4& r);
  // (W/w, 0), (0, H/h), (0, 0) with the surface's size, else identity.
  void ComputePixelMatrix(const Bounds4& r);
  // The ring as a frame around `rect`: W = row pitch / 4, H = height.
  WrapDescriptor Frame(const Bounds4& rect) const;
  // The ring's buffer 0 as a pixel target (pixels null: none).
  RingTarget Target(uint8_t* pixels, bool move_back) const;
  // Releases the client and forgets it.
  void ReleaseClient();
  // The surface's width and height are both at least 1.
  bool HasSize() const;
  // Invalidates the rectangles `exposed` holds: for each, the pieces in
  // the frame of `frame_rect` go to `op` (alpha 0, or cleared) under the
  // surface's lock. Nothing without a surface or when the lock fails.
  enum class Invalidation { kAlphaZero, kClear };
  void InvalidateExposedPieces(const Bounds4& frame_rect, Invalidation op, bool move_back);
  // Builds the pieces of `rect` in the frame of `frame_rect` (source
  // address 0) and sets their alpha bytes.
  void SetAlpha(const Bounds4& rect, const Bounds4& frame_rect, uint8_t alpha);
  // Copies painted pixels; false when the surface cannot be locked.
  [[nodiscard]] bool Copy(const WrapDescriptor& source, const uint8_t* pixels, bool move_back);
  // Fills buffer 0 with 0xFF; nothing without a surface or its lock.
  void FillWhite();
};

}  // namespace qel
