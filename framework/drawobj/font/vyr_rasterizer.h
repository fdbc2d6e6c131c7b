// VyrRasterizer: the glyph source that draws text with the system-font
// library, from the four font slots of the font system (vyr_font_system.h).
//
// It picks a slot for every character by its code and the system language,
// measures in 26.6 fixed point and renders strings into 4-bit palette text
// surfaces that share one palette, a white ramp of 16 alpha levels. Fonts
// are opened lazily for the style in force, and only reopened when family,
// size, bold, oblique or shadow change; opened fonts are shared through the
// font system's instance cache. Every library call sequence holds the font
// system's mutex.
#pragma once

#include <cstdint>

#include "framework/drawobj/font/font_rasterizer.h"
#include "framework/drawobj/font/vyr_font_instance.h"
#include "framework/drawobj/font/vyr_font_system.h"
#include "framework/runtime/memory/shared_ref.h"

namespace qel {

class VyrRasterizer final : public FontRasterizer {
 public:
  VyrRasterizer() = default;
  ~VyrRasterizer() override;

  // Opens the fonts of all four slots for family 0. 0.
  [[nodiscard]] int32_t Preload() override;
  [[nodiscard]] int32_t SetStyle(const SharedRef<TextStyle>& style) override;
  [[nodiscard]] int32_t ClearStyle() override;
  [[nodiscard]] int32_t GetFontMetrics(FontMetrics* metrics) override;
  // Control characters measure as empty; a character the slot's font lacks
  // measures as the library's replacement character.
  [[nodiscard]] int32_t GetGlyphMetrics(char16_t code, GlyphMetrics* metrics) override;
  [[nodiscard]] int32_t DrawGlyphs(TextSurfaceCache* cache, uint32_t width, uint32_t height,
                                   const char16_t* text, uint32_t count, uint32_t key,
                                   Surface** slot) override;

  // The slot that serves `code` with the fonts now opened.
  int32_t SelectSlot(char16_t code) const;
  // Tests: the opened font of a slot (null handle when it did not open).
  const SharedRef<VyrFontInstance>& font(int32_t slot) const { return fonts_[slot]; }
  int32_t line_height() const { return line_height_; }
  int32_t ascent() const { return ascent_; }

 private:
  // Opens the four slots' fonts for family code `family`, under the mutex.
  void LoadFonts(int32_t family);
  // Releases the fonts and zeroes the figures, under the mutex.
  void Reset();
  // Reloads the fonts when the style changed.
  void ApplyStyle();
  // Size, embolden and skew of the slot's handle for the current style.
  void PrepareHandle(int32_t slot) const;
  // 26.6 width, bearing x and advance of `code` in the slot (its handle
  // prepared); zeros without a handle.
  void CharMetrics(int32_t slot, char16_t code, int32_t* width, int32_t* bearing,
                   int32_t* advance) const;
  // Draws the characters into buffer 0 of the surface.
  [[nodiscard]] int32_t RenderString(Surface* surface, const char16_t* text, uint32_t count);

  SharedRef<TextStyle> style_;
  uint8_t dirty_ = 0;
  float size_ = 0.0f;
  uint8_t bold_ = 0;
  uint8_t oblique_ = 0;
  uint8_t shadow_ = 0;
  int32_t line_height_ = 0;
  int32_t ascent_ = 0;
  SharedRef<VyrFontInstance> fonts_[kVyrSlotCount];
};

}  // namespace qel
