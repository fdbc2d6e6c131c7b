// FontRasterizer: the glyph sources of the text layer. The layout measures
// characters and gets rendered glyph runs only through this interface; the
// system-font rasterizer (VyrRasterizer) serves every character that the
// image font (ImageFont, pictograms in U+F000..U+F8FF) does not.
//
// Every operation answers a code of text_result.h: 0 on success,
// kTextErrorUnavailable for a character or font a source lacks, no style,
// or font data that does not read; kTextErrorNoMemory; kTextErrorBadArgument
// for a missing or invalid argument; kTextErrorNotSupported for an
// operation the source does not have. All calls come from the text thread.
#pragma once

#include <cstdint>

#include "framework/drawobj/text/text_style.h"
#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/memory/shared_ref.h"

namespace qel {

class Surface;
class TextSurfaceCache;

// Line metrics of the current style, in pixels.
struct FontMetrics {
  float height = 0.0f;  // the line cell, margins included
  float ascent = 0.0f;  // top of the cell to the baseline
  float scale = 0.0f;   // the factor the glyph surfaces are drawn at
};

// Metrics of one character, in pixels from the pen on the baseline.
struct GlyphMetrics {
  float left = 0.0f;     // first column of the surface image (1 pixel of margin)
  float right = 0.0f;    // just past its last column, effect margins included
  float advance = 0.0f;  // how far the pen moves on
  FontMetrics font;      // the line metrics the character was measured in
};

class FontRasterizer : public GlobalHeapObject {
 public:
  FontRasterizer() = default;
  virtual ~FontRasterizer() = default;
  FontRasterizer(const FontRasterizer&) = delete;
  FontRasterizer& operator=(const FontRasterizer&) = delete;

  // Opens what the first layout would need, once, before the first pass.
  [[nodiscard]] virtual int32_t Preload() = 0;
  // The style of the following calls; an empty reference is refused and
  // keeps the style in force.
  [[nodiscard]] virtual int32_t SetStyle(const SharedRef<TextStyle>& style) = 0;
  // Drops the style and every font opened for it.
  [[nodiscard]] virtual int32_t ClearStyle() = 0;
  [[nodiscard]] virtual int32_t GetFontMetrics(FontMetrics* metrics) = 0;
  // Metrics of one UTF-16 code unit.
  [[nodiscard]] virtual int32_t GetGlyphMetrics(char16_t code, GlyphMetrics* metrics) = 0;
  // A text surface of width x height pixels showing the characters: from
  // the cache when it holds one for this style, string and key (the caller's
  // HashTextId), else newly made in it and rendered. The slot then holds it
  // (the surface held there before is released).
  [[nodiscard]] virtual int32_t DrawGlyphs(TextSurfaceCache* cache, uint32_t width, uint32_t height,
                                           const char16_t* text, uint32_t count, uint32_t key,
                                           Surface** slot) = 0;
};

}  // namespace qel
