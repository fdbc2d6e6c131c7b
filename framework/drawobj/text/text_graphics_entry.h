// One rendered glyph run of a text graphics: its box and image in text
// coordinates (y grows downward), style and surface, and the rectangles
// clipped to the drawn visible window.
#pragma once

#include <cstdint>

#include "framework/drawobj/text/text_style.h"
#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/memory/shared_ref.h"

namespace qel {

class Surface;

struct TextRect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  bool operator==(const TextRect& o) const {
    return x == o.x && y == o.y && width == o.width && height == o.height;
  }
};

// r.x, r.y: the larger of the two; width and height: what overlaps, or 0.
// The position is kept even when the result is empty.
TextRect IntersectTextRect(const TextRect& a, const TextRect& b);

class TextGraphicsEntry : public GlobalHeapObject {
 public:
  // Takes one reference on `surface`.
  TextGraphicsEntry(const TextRect& rect, const SharedRef<TextStyle>& style, Surface* surface,
                    float glyph_offset, float glyph_width);
  // Releases the surface and the style.
  virtual ~TextGraphicsEntry();
  TextGraphicsEntry(const TextGraphicsEntry&) = delete;
  TextGraphicsEntry& operator=(const TextGraphicsEntry&) = delete;

  // The image rectangle before clipping.
  TextRect GlyphRect() const {
    return TextRect{rect.x + glyphOffset, rect.y, glyphWidth, rect.height};
  }
  // Both clipped rectangles against `window`.
  void Clip(const TextRect& window);

  TextRect rect;
  float glyphOffset;
  float glyphWidth;
  SharedRef<TextStyle> style;
  Surface* surface;
  uint8_t removed = 0;
  TextRect clippedGlyph;
  TextRect clippedBox;
};

}  // namespace qel
