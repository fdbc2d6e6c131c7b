// GlyphMetricsCache: a glyph source that remembers the metrics another one
// gave, per font and character, and hands everything else straight through.
//
// Line breaking measures every character of a text, again at every change
// of the text, its box or its wrap settings, while a text repeats few
// distinct characters; the system-font rasterizer answers each measurement
// with a glyph lookup in the font library. Metrics depend only on the
// font-choosing part of the style (family, size, bold, oblique and shadow),
// so that part and the character key the cache. The table is direct-mapped
// and fixed in size: a slot holds the last character that hashed to it.
// Without its table (no memory) the cache only passes calls on.
#pragma once

#include <cstdint>

#include "framework/drawobj/font/font_rasterizer.h"

namespace qel {

class GlyphMetricsCache final : public FontRasterizer {
 public:
  static constexpr uint32_t kSlots = 2048;

  // Takes `source` over.
  explicit GlyphMetricsCache(FontRasterizer* source);
  ~GlyphMetricsCache() override;

  [[nodiscard]] int32_t Preload() override;
  [[nodiscard]] int32_t SetStyle(const SharedRef<TextStyle>& style) override;
  [[nodiscard]] int32_t ClearStyle() override;
  [[nodiscard]] int32_t GetFontMetrics(FontMetrics* metrics) override;
  [[nodiscard]] int32_t GetGlyphMetrics(char16_t code, GlyphMetrics* metrics) override;
  [[nodiscard]] int32_t DrawGlyphs(TextSurfaceCache* cache, uint32_t width, uint32_t height,
                                   const char16_t* text, uint32_t count, uint32_t key,
                                   Surface** slot) override;

  FontRasterizer* source() const { return source_; }

 private:
  struct Slot {
    uint64_t key;  // 0: empty
    GlyphMetrics metrics;
  };

  FontRasterizer* source_;  // owned
  Slot* slots_;             // kSlots, global heap; null: nothing is kept
  uint64_t font_key_ = 0;   // of the style in force; 0: none
};

}  // namespace qel
