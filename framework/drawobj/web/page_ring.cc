/*
 * Maps page rectangles onto a surface used as a ring and copies, clears or sets the alpha of the
 * pixels they cover. InvalidateExposedPieces, SetAlpha and Copy build a list of wrapped pieces
 * from a source rectangle, a frame and the pixel matrix, then lock the surface and hand the list
 * with a RingTarget to the piece functions. The pixel matrix has to be computed anew whenever the
 * surface size or the view size changes, or the pieces land on the wrong pixels.
 */
#include "framework/drawobj/web/page_ring.h"

#include <cstring>

#include "framework/drawobj/web/web_obj_port.h"
#include "framework/graphics/surface/surface.h"

namespace qel {
namespace {

// Holds buffer 0 of a surface locked for CPU writes.
class LockedBuffer {
 public:
  // A null surface or a failed Lock leaves pixels() null, and the destructor then unlocks nothing.
  explicit LockedBuffer(Surface* surface)
      : surface_(surface),
        pixels_(surface != nullptr ? static_cast<uint8_t*>(surface->Lock(0)) : nullptr) {}
  ~LockedBuffer() {
    if (pixels_ != nullptr) surface_->Unlock();
  }
  // A copy would unlock the same surface a second time.
  LockedBuffer(const LockedBuffer&) = delete;
  LockedBuffer& operator=(const LockedBuffer&) = delete;
  uint8_t* pixels() const { return pixels_; }

 private:
  Surface* surface_;
  uint8_t* pixels_;
};

}  // namespace

void PageRing::ComputeUvMatrix(const Bounds4& r) {
  uv = PageMatrix::Identity();
  const float w = r.Width();
  const float h = r.Height();
  // A rectangle without area leaves the identity matrix and avoids a division by zero.
  if (!(w > 0.0f) || !(h > 0.0f)) return;
  // The size of r counts here, not its origin: for 960 by 540 the point (480, 270) maps to u 0.5
  // and v 270 / 540 + 1 = 1.5.
  uv.rows[0][0] = 1.0f / w;
  uv.rows[1][0] = 0.0f;
  uv.rows[1][1] = 1.0f / h;
  uv.rows[2][0] = 0.0f;
  uv.rows[2][1] = 1.0f;
}

void PageRing::ComputePixelMatrix(const Bounds4& r) {
  pixel = PageMatrix::Identity();
  const float w = r.Width();
  const float h = r.Height();
  if (!surface || surface->GetWidth() <= 0 || surface->GetHeight() <= 0 || !(w > 0.0f) ||
      !(h > 0.0f)) {
    return;
  }
  // Scales page units to surface pixels: a surface 1920 wide under a view 960 wide gives a factor
  // of 2.
  pixel.rows[0][0] = static_cast<float>(surface->GetWidth()) / w;
  pixel.rows[1][1] = static_cast<float>(surface->GetHeight()) / h;
  pixel.rows[2][2] = 1.0f;
}

bool PageRing::HasSize() const {
  return surface && surface->GetWidth() >= 1 && surface->GetHeight() >= 1;
}

WrapDescriptor PageRing::Frame(const Bounds4& rect) const {
  WrapDescriptor frame;
  frame.rect = rect;
  if (!surface) return frame;
  // The row length comes from the pitch, since a row in memory may be longer than the surface is
  // wide: 4096 bytes / 4 = 1024 pixels.
  frame.width = surface->GetPitch() / kRingBytesPerPixel;
  frame.height = surface->GetHeight();
  frame.bytes_per_pixel = kRingBytesPerPixel;
  return frame;
}

RingTarget PageRing::Target(uint8_t* pixels, bool move_back) const {
  RingTarget target;
  // Without pixels the target keeps its defaults, which is what InvalidateExposedPieces and
  // SetAlpha pass on after a failed lock.
  if (!surface || pixels == nullptr) return target;
  target.pixels = pixels;
  target.bytes = surface->GetBufferSize() > 0 ? size_t(surface->GetBufferSize()) : 0;
  target.width = surface->GetPitch() / kRingBytesPerPixel;
  target.page_width = page_width;
  target.page_height = page_height;
  target.move_back = move_back;
  return target;
}

void PageRing::ReleaseClient() {
  if (client != nullptr) client->Release();
  // Cleared so that a second call does not release the client again.
  client = nullptr;
}

void PageRing::InvalidateExposedPieces(const Bounds4& frame_rect, Invalidation op,
                                       bool move_back) {
  if (!surface) return;
  for (int32_t i = 0; i < exposed.count; ++i) {
    WrapDescriptor source;
    source.rect = exposed.rects[i];
    source.bytes_per_pixel = kRingBytesPerPixel;
    WrapPieceList pieces;
    // A rectangle that yields no pieces is skipped before the surface is locked.
    if (pieces.Build(source, Frame(frame_rect), pixel, nullptr) < 0 || pieces.Count() == 0) {
      continue;
    }
    // Locked for one rectangle at a time; the destructor unlocks at the end of the loop body.
    LockedBuffer locked(surface.Get());
    const RingTarget target = Target(locked.pixels(), move_back);
    if (op == Invalidation::kAlphaZero) {
      SetRingPieceAlpha(&pieces, target, 0);
    } else {
      ClearRingPieces(&pieces, target);
    }
  }
}

void PageRing::SetAlpha(const Bounds4& rect, const Bounds4& frame_rect, uint8_t alpha) {
  WrapDescriptor source;
  source.rect = rect;
  source.bytes_per_pixel = kRingBytesPerPixel;
  WrapPieceList pieces;
  if (pieces.Build(source, Frame(frame_rect), pixel, nullptr) < 0 || pieces.Count() == 0) {
    return;
  }
  LockedBuffer locked(surface.Get());
  SetRingPieceAlpha(&pieces, Target(locked.pixels(), true), alpha);
}

bool PageRing::Copy(const WrapDescriptor& source, const uint8_t* pixels, bool move_back) {
  WrapPieceList pieces;
  // A failed build or an empty list also answers true; false is kept for a failed lock.
  if (pieces.Build(source, Frame(view), pixel, pixels) < 0 || pieces.Count() == 0) return true;
  LockedBuffer locked(surface.Get());
  if (locked.pixels() == nullptr) return false;
  CopyRingPieces(&pieces, Target(locked.pixels(), move_back));
  return true;
}

void PageRing::FillWhite() {
  if (!surface) return;
  LockedBuffer locked(surface.Get());
  if (locked.pixels() == nullptr || surface->GetBufferSize() <= 0) return;
  // Covers the whole buffer, so any padding at the row ends is written too.
  std::memset(locked.pixels(), 0xFF, size_t(surface->GetBufferSize()));
}

}  // namespace qel
