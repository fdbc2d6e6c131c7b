// The stand-in document's painting: known pixels into the page surface,
// only where the page was not painted since the last clear (as an engine
// tracks its damage).
#include <algorithm>
#include <cmath>
#include <vector>

#include "framework/drawobj/web/web_obj_port.h"
#include "tests/support/web_engine/document_view.h"

namespace qrt_test {
namespace {

using Rect = StandInDocumentView::PaintedRect;

bool Empty(const Rect& r) { return r.width <= 0 || r.height <= 0; }

// `a` without `b`, as up to four disjoint rectangles.
void Subtract(const Rect& a, const Rect& b, std::vector<Rect>* out) {
  const int32_t ax1 = a.x + a.width, ay1 = a.y + a.height;
  const int32_t bx1 = b.x + b.width, by1 = b.y + b.height;
  if (b.x >= ax1 || bx1 <= a.x || b.y >= ay1 || by1 <= a.y) {
    out->push_back(a);
    return;
  }
  const int32_t top = std::max(a.y, b.y), bottom = std::min(ay1, by1);
  if (b.y > a.y) out->push_back({a.x, a.y, a.width, b.y - a.y});
  if (by1 < ay1) out->push_back({a.x, by1, a.width, ay1 - by1});
  if (b.x > a.x) out->push_back({a.x, top, b.x - a.x, bottom - top});
  if (bx1 < ax1) out->push_back({bx1, top, ax1 - bx1, bottom - top});
}

}  // namespace

StandInPixel StandInPagePixel(int32_t x, int32_t y) {
  return StandInPixel{static_cast<uint8_t>(x % 256), static_cast<uint8_t>(y % 256),
                      static_cast<uint8_t>(16 * (y / 256) + x / 256), 255};
}

void StandInDocumentView::ForgetPainted() { painted_.clear(); }

int32_t StandInDocumentView::PaintPixels(float x, float y, float width, float height,
                                         bool damage_only) {
  if (port == nullptr) return 0;
  // Whole page pixels that the rectangle touches, inside the page.
  const int32_t x0 = std::max(0, static_cast<int32_t>(std::floor(x)));
  const int32_t y0 = std::max(0, static_cast<int32_t>(std::floor(y)));
  const int32_t x1 = std::min(page_width_, static_cast<int32_t>(std::ceil(x + width)));
  const int32_t y1 = std::min(page_height_, static_cast<int32_t>(std::ceil(y + height)));
  std::vector<Rect> pieces;
  if (x1 > x0 && y1 > y0) pieces.push_back({x0, y0, x1 - x0, y1 - y0});
  if (damage_only) {
    for (const Rect& done : painted_) {
      std::vector<Rect> left;
      for (const Rect& piece : pieces) Subtract(piece, done, &left);
      pieces.swap(left);
    }
  }
  std::vector<uint8_t> pixels;
  for (const Rect& piece : pieces) {
    if (Empty(piece)) continue;
    pixels.resize(static_cast<size_t>(piece.width) * static_cast<size_t>(piece.height) * 4);
    uint8_t* out = pixels.data();
    for (int32_t row = 0; row < piece.height; ++row) {
      for (int32_t column = 0; column < piece.width; ++column) {
        const StandInPixel p = StandInPagePixel(piece.x + column, piece.y + row);
        *out++ = p.r;
        *out++ = p.g;
        *out++ = p.b;
        *out++ = p.a;
      }
    }
    const int32_t result =
        port->Paint(piece.width, piece.height, 4, pixels.data(), 0, static_cast<float>(piece.x),
                    static_cast<float>(piece.y), static_cast<float>(piece.width),
                    static_cast<float>(piece.height));
    if (result != 0) return result;
    painted_.push_back(piece);
  }
  return 0;
}

}  // namespace qrt_test
