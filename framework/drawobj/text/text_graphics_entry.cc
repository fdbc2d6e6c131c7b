/*
 * Cuts the rectangles of a glyph run to a window and keeps its surface alive for as long as the
 * entry exists: the constructor takes a reference and the destructor gives it back.
 */
#include "framework/drawobj/text/text_graphics_entry.h"

#include <algorithm>

#include "framework/graphics/surface/surface.h"

namespace qel {

TextRect IntersectTextRect(const TextRect& a, const TextRect& b) {
  TextRect r;
  r.x = std::max(a.x, b.x);
  r.y = std::max(a.y, b.y);
  // Right edge minus left edge: spans 0 to 10 and 6 to 20 give 4, while 0 to 5 and 8 to 12 give
  // -3, stored as 0.
  const float w = std::min(a.x + a.width, b.x + b.width) - r.x;
  const float h = std::min(a.y + a.height, b.y + b.height) - r.y;
  r.width = w > 0.0f ? w : 0.0f;
  r.height = h > 0.0f ? h : 0.0f;
  return r;
}

TextGraphicsEntry::TextGraphicsEntry(const TextRect& box, const SharedRef<TextStyle>& run_style,
                                     Surface* run_surface, float glyph_offset, float glyph_width)
    : rect(box),
      glyphOffset(glyph_offset),
      glyphWidth(glyph_width),
      style(run_style),
      surface(run_surface) {
  if (surface != nullptr) surface->AddRef();
}

TextGraphicsEntry::~TextGraphicsEntry() {
  if (surface != nullptr) surface->Release();
}

void TextGraphicsEntry::Clip(const TextRect& window) {
  clippedGlyph = IntersectTextRect(window, GlyphRect());
  clippedBox = IntersectTextRect(window, rect);
}

}  // namespace qel
