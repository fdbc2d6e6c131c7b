#include "framework/drawobj/web/ring_wrap_list.h"

#include <algorithm>
#include <cmath>

#include "framework/drawobj/base/draw_obj_result.h"

namespace qel {
namespace {

// Coordinates beyond this are no page position: they would overflow the
// pixel arithmetic below.
constexpr double kCoordinateLimit = 1 << 28;

bool Usable(const PagePoint& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::fabs(p.x) < kCoordinateLimit &&
         std::fabs(p.y) < kCoordinateLimit;
}

int64_t Floor(float v) { return static_cast<int64_t>(std::floor(v)); }
int64_t Ceil(float v) { return static_cast<int64_t>(std::ceil(v)); }

// A piece in wide integers, with its source pixel position, before it is cut
// to the ring and the source.
struct RawPiece {
  int64_t x, y, width, height;
  int64_t source_x, source_y;
};

// Cuts a piece to [0, limit) on one axis, moving its source along.
void CutAxis(int64_t* position, int64_t* extent, int64_t* source, int64_t limit) {
  if (*position < 0) {
    *extent += *position;
    *source -= *position;
    *position = 0;
  }
  if (*position + *extent > limit) *extent = limit - *position;
}

// Cuts the reads to [0, limit) of the source on one axis, moving the place
// in the ring along.
void CutSource(int64_t* source, int64_t* extent, int64_t* position, int64_t limit) {
  if (*source < 0) {
    *extent += *source;
    *position -= *source;
    *source = 0;
  }
  if (*source + *extent > limit) *extent = limit - *source;
}

}  // namespace

const WrapPiece* WrapPieceList::At(int32_t index) const {
  return index >= 0 && index < count_ ? &pieces_[index] : nullptr;
}

WrapPiece* WrapPieceList::At(int32_t index) {
  return index >= 0 && index < count_ ? &pieces_[index] : nullptr;
}

int32_t WrapPieceList::Build(const WrapDescriptor& source, const WrapDescriptor& frame,
                             const PageMatrix& matrix, const uint8_t* pixels) {
  Bounds4 k = frame.rect;
  k.Intersect(source.rect);
  if (IsEmptyBounds(k)) return kDrawObjErrorNothingToMap;
  const int64_t w = frame.width;
  const int64_t h = frame.height;
  if (w <= 0 || h <= 0) return kDrawObjErrorNothingToMap;

  PagePoint a = matrix.Map(k.min_x, k.max_y);
  if (a.x < 0.0f) a.x = 0.0f;
  const PagePoint b = matrix.Map(k.max_x, k.min_y);
  const PagePoint s = matrix.Map(source.rect.min_x, source.rect.max_y);
  const PagePoint t = matrix.Map(source.rect.max_x, source.rect.min_y);
  if (!Usable(a) || !Usable(b) || !Usable(s) || !Usable(t)) return kDrawObjErrorNothingToMap;

  // Where the rectangle starts and ends in the ring. Remainders of the
  // floors and ceilings are taken positive, so that page coordinates left
  // of or above the ring's origin still land inside it.
  auto wrap = [](int64_t v, int64_t m) { return ((v % m) + m) % m; };
  int64_t y_end = wrap(Ceil(a.y), h);
  if (y_end == 0) y_end = std::clamp<int64_t>(Ceil(a.y), 0, h);
  // A start equal to the end is a span of the whole ring: its two pieces
  // meet there. (Moving the start one pixel on would drop a column or row
  // and show the rest one pixel off.)
  const int64_t y_start = wrap(Floor(b.y), h);
  const int64_t x_start = wrap(Floor(a.x), w);
  int64_t x_end = wrap(Ceil(b.x), w);
  if (x_end == 0) x_end = std::clamp<int64_t>(Ceil(b.x), 0, w);

  auto ring = [](int64_t v, int64_t m) { return v >= 0 ? v / m : -((-v + m - 1) / m); };
  const int64_t ix0 = ring(Floor(a.x), w);
  const int64_t ix1 = ring(Ceil(b.x), w) - (wrap(Ceil(b.x), w) == 0 ? 1 : 0);
  const int64_t iy0 = ring(Floor(a.y), h) - (wrap(Floor(a.y), h) == 0 ? 1 : 0);
  const int64_t iy1 = ring(Ceil(b.y), h);
  const bool split_x = ix0 != ix1;
  const bool split_y = iy0 != iy1;

  const int64_t dx = Floor(a.x - s.x);
  const int64_t dy = Floor(b.y - t.y);
  const int64_t width = Ceil(b.x - a.x);
  const int64_t height = Ceil(a.y - b.y);
  const int64_t dy2 = dy + h - y_start;

  RawPiece raw[kMaxPieces];
  int32_t n = 0;
  if (!split_x && !split_y) {
    raw[n++] = {x_start, y_start, width, height, dx, dy};
  } else if (!split_x) {
    raw[n++] = {x_start, y_start, width, h - y_start, dx, dy};
    raw[n++] = {x_start, 0, width, y_end, dx, dy2};
  } else if (!split_y) {
    raw[n++] = {x_start, y_start, w - x_start, height, dx, dy};
    raw[n++] = {0, y_start, x_end, height, dx + (w - x_start), dy};
  } else {
    raw[n++] = {x_start, y_start, w - x_start, h - y_start, dx, dy};
    raw[n++] = {0, y_start, x_end, h - y_start, dx + (w - x_start), dy};
    raw[n++] = {x_start, 0, w - x_start, y_end, dx, dy2};
    raw[n++] = {0, 0, x_end, y_end, dx + (w - x_start), dy2};
  }

  const int64_t bpp = source.bytes_per_pixel > 0 ? source.bytes_per_pixel : 0;
  const int64_t stride = int64_t{source.width} * bpp;
  count_ = 0;
  for (int32_t i = 0; i < n; ++i) {
    RawPiece p = raw[i];
    CutAxis(&p.x, &p.width, &p.source_x, w);
    CutAxis(&p.y, &p.height, &p.source_y, h);
    if (pixels != nullptr) {
      CutSource(&p.source_x, &p.width, &p.x, source.width);
      CutSource(&p.source_y, &p.height, &p.y, source.height);
    }
    if (p.width <= 0 || p.height <= 0) continue;
    WrapPiece& out = pieces_[count_++];
    out.x = static_cast<int32_t>(p.x);
    out.y = static_cast<int32_t>(p.y);
    out.width = static_cast<int32_t>(p.width);
    out.height = static_cast<int32_t>(p.height);
    out.stride = stride <= INT32_MAX ? static_cast<int32_t>(stride) : 0;
    out.source = pixels != nullptr ? pixels + (p.source_y * stride + p.source_x * bpp) : nullptr;
  }
  return kDrawObjOk;
}

void FitPieceToPage(WrapPiece* piece, uint32_t page_width, uint32_t page_height, bool move_back) {
  const int64_t pw = page_width;
  const int64_t ph = page_height;
  if (piece->width > pw) piece->width = static_cast<int32_t>(pw);
  if (piece->height > ph) piece->height = static_cast<int32_t>(ph);
  if (!move_back) return;
  if (int64_t{piece->x} + piece->width > pw) piece->x = static_cast<int32_t>(pw - piece->width);
  if (int64_t{piece->y} + piece->height > ph) piece->y = static_cast<int32_t>(ph - piece->height);
}

}  // namespace qel
