// The stand-in document's painting: known pixels for every page pixel, and
// the damage it still owes within the region it was asked for.
#include <algorithm>
#include <cmath>

#include "framework/drawobj/web/web_obj_port.h"
#include "tests/support/web_engine/document_view.h"

namespace qrt_test {
namespace {

constexpr int32_t kBytesPerPixel = 4;
// PaintRect's answer while no port is attached; the cast makes it negative, so PaintPixels takes
// it as a failure.
constexpr int32_t kNoPort = static_cast<int32_t>(0x80AF0001);

using PaintedRect = StandInDocumentView::PaintedRect;

bool IsEmpty(const PaintedRect& r) { return r.width <= 0 || r.height <= 0; }

// A float rectangle to whole page pixels (outward), cut to the page.
PaintedRect ToPixels(float x, float y, float width, float height, int32_t page_width,
                     int32_t page_height) {
  auto clamp = [](float v, int32_t limit) {
    // Written as a negation so that NaN also becomes 0. The limit is tested before the cast
    // because converting a float beyond the int32_t range is undefined.
    if (!(v > 0.0f)) return 0;
    if (v >= static_cast<float>(limit)) return limit;
    return static_cast<int32_t>(v);
  };
  const int32_t x0 = clamp(std::floor(x), page_width);
  const int32_t y0 = clamp(std::floor(y), page_height);
  // The far edge is rounded from x + width, not from the width alone: x 10.5 and width 20 cover
  // pixels 10 up to 31, so 21 columns.
  const int32_t x1 = clamp(std::ceil(x + width), page_width);
  const int32_t y1 = clamp(std::ceil(y + height), page_height);
  return PaintedRect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

PaintedRect Intersection(const PaintedRect& a, const PaintedRect& b) {
  const int32_t x0 = std::max(a.x, b.x);
  const int32_t y0 = std::max(a.y, b.y);
  const int32_t x1 = std::min(a.x + a.width, b.x + b.width);
  const int32_t y1 = std::min(a.y + a.height, b.y + b.height);
  if (x1 <= x0 || y1 <= y0) return PaintedRect{0, 0, 0, 0};
  return PaintedRect{x0, y0, x1 - x0, y1 - y0};
}

// `r` minus `hole` (which lies inside r): the bands above and below the
// hole, then the pieces left and right of it.
int32_t Subtract(const PaintedRect& r, const PaintedRect& hole, PaintedRect out[4]) {
  // An empty hole sits at 0,0 and may lie outside r. Without this exit, r {0, 100, 50, 50} would
  // yield the band {0, 0, 50, 150}, which reaches above r.
  if (IsEmpty(hole)) {
    out[0] = r;
    return 1;
  }
  int32_t n = 0;
  // The pieces never overlap and number four at most. For r {0, 0, 100, 100} and hole {20, 30, 40,
  // 50} they are {0, 0, 100, 30}, {0, 80, 100, 20}, {0, 30, 20, 50} and {60, 30, 40, 50}.
  if (hole.y > r.y) out[n++] = PaintedRect{r.x, r.y, r.width, hole.y - r.y};
  const int32_t hole_bottom = hole.y + hole.height;
  if (hole_bottom < r.y + r.height) {
    out[n++] = PaintedRect{r.x, hole_bottom, r.width, r.y + r.height - hole_bottom};
  }
  if (hole.x > r.x) out[n++] = PaintedRect{r.x, hole.y, hole.x - r.x, hole.height};
  const int32_t hole_right = hole.x + hole.width;
  if (hole_right < r.x + r.width) {
    out[n++] = PaintedRect{hole_right, hole.y, r.x + r.width - hole_right, hole.height};
  }
  return n;
}

}  // namespace

StandInPixel StandInPagePixel(int32_t x, int32_t y) {
  // Pixel (300, 520) gives red 44, green 8 and blue 16 * 2 + 1 = 33. Colours are unique while x
  // and y stay below 4096; beyond that blue repeats.
  return StandInPixel{static_cast<uint8_t>(x & 0xFF), static_cast<uint8_t>(y & 0xFF),
                      static_cast<uint8_t>(16 * (y >> 8) + (x >> 8)), 255};
}

int32_t StandInDocumentView::PaintRect(const PaintedRect& rect) {
  if (port == nullptr) return kNoPort;
  // Widened before multiplying so that a large rectangle does not overflow int32_t.
  pixels_.resize(static_cast<size_t>(rect.width) * static_cast<size_t>(rect.height) *
                 kBytesPerPixel);
  uint8_t* out = pixels_.data();
  for (int32_t row = 0; row < rect.height; ++row) {
    const int32_t y = rect.y + row;
    const auto g = static_cast<uint8_t>(y & 0xFF);
    // Must stay the same formula as StandInPagePixel, which states the expected colours.
    const int32_t b_row = 16 * (y >> 8);
    for (int32_t column = 0; column < rect.width; ++column) {
      const int32_t x = rect.x + column;
      // The page surface's byte order: blue, green, red, alpha.
      out[0] = static_cast<uint8_t>(b_row + (x >> 8));
      out[1] = g;
      out[2] = static_cast<uint8_t>(x & 0xFF);
      out[3] = 255;
      out += kBytesPerPixel;
    }
  }
  const int32_t result = port->Paint(rect.width, rect.height, kBytesPerPixel, pixels_.data(), 0,
                                     static_cast<float>(rect.x), static_cast<float>(rect.y),
                                     static_cast<float>(rect.width),
                                     static_cast<float>(rect.height));
  // Only rectangles the port accepted are recorded.
  if (result == 0) {
    painted_.push_back(rect);
    painted_pixels_ += static_cast<int64_t>(rect.width) * rect.height;
  }
  return result;
}

int32_t StandInDocumentView::PaintPixels(float x, float y, float width, float height,
                                         bool damage_only) {
  const PaintedRect region = ToPixels(x, y, width, height, page_width_, page_height_);
  const PaintedRect kept = damage_only ? Intersection(held_, region) : PaintedRect{0, 0, 0, 0};
  // Narrowed before painting: if a piece fails, held_ keeps just the overlap, and the next paint
  // request sends the missing pieces again.
  held_ = kept;
  if (IsEmpty(region)) return 0;
  PaintedRect pieces[4];
  // With {0, 0, 100, 100} held, a request for {0, 20, 100, 100} keeps 80 rows and paints only {0,
  // 100, 100, 20}. A region already held gives no pieces and never reaches the port.
  const int32_t count = Subtract(region, kept, pieces);
  for (int32_t i = 0; i < count; ++i) {
    if (const int32_t result = PaintRect(pieces[i]); result != 0) return result;
  }
  held_ = region;
  return 0;
}

}  // namespace qrt_test
