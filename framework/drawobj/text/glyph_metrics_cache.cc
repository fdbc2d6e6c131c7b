/*
 * Answers repeated glyph measurements from a table in front of another rasterizer. A successful
 * SetStyle builds the font key; GetGlyphMetrics joins it with the character, looks in one slot and
 * asks the source on a miss. Metrics therefore depend on the style set before them.
 */
#include "framework/drawobj/text/glyph_metrics_cache.h"

#include <cstring>

#include "framework/drawobj/text/text_result.h"

namespace qel {
namespace {

// Non-zero for every style: bit 47 set, then family, the font flags and the
// size's bits; the character goes into the low 16 bits of a slot's key.
uint64_t FontKeyOf(const TextStyle& style) {
  uint32_t size_bits = 0;
  const float size = style.font_size();
  std::memcpy(&size_bits, &size, sizeof(size_bits));
  // Size bits fill bits 0 to 31, flags start at 32, family at 39. Nothing lies above bit 47, so
  // the later shift by 16 loses no bits.
  return (uint64_t{1} << 47) | (uint64_t{static_cast<uint8_t>(style.family())} << 39) |
         (uint64_t{static_cast<uint8_t>(style.flags() & TextStyle::kFontFlags)} << 32) | size_bits;
}

uint32_t SlotOf(uint64_t key) {
  // The shift keeps the product's top 11 bits, 0 to 2047, which matches kSlots.
  return static_cast<uint32_t>((key * 0x9E3779B97F4A7C15ull) >> 53) &
         (GlyphMetricsCache::kSlots - 1);
}

}  // namespace

GlyphMetricsCache::GlyphMetricsCache(FontRasterizer* source)
    : source_(source), slots_(static_cast<Slot*>(GlobalCalloc(kSlots, sizeof(Slot)))) {}

GlyphMetricsCache::~GlyphMetricsCache() {
  GlobalFree(slots_);
  delete source_;
}

int32_t GlyphMetricsCache::Preload() {
  return source_ != nullptr ? source_->Preload() : kTextErrorUnavailable;
}

int32_t GlyphMetricsCache::SetStyle(const SharedRef<TextStyle>& style) {
  if (source_ == nullptr) return kTextErrorUnavailable;
  const int32_t rc = source_->SetStyle(style);
  // A failed call keeps the previous key.
  if (rc >= 0 && style) font_key_ = FontKeyOf(*style);
  return rc;
}

int32_t GlyphMetricsCache::ClearStyle() {
  font_key_ = 0;
  return source_ != nullptr ? source_->ClearStyle() : kTextErrorUnavailable;
}

int32_t GlyphMetricsCache::GetFontMetrics(FontMetrics* metrics) {
  return source_ != nullptr ? source_->GetFontMetrics(metrics) : kTextErrorUnavailable;
}

int32_t GlyphMetricsCache::GetGlyphMetrics(char16_t code, GlyphMetrics* metrics) {
  if (source_ == nullptr) return kTextErrorUnavailable;
  // Key 0 means no style has been keyed, so results could not be told apart by font.
  if (slots_ == nullptr || font_key_ == 0 || metrics == nullptr) {
    return source_->GetGlyphMetrics(code, metrics);
  }
  const uint64_t key = (font_key_ << 16) | code;
  Slot& slot = slots_[SlotOf(key)];
  // The full key is compared, so a colliding character is a miss, not a wrong answer.
  if (slot.key == key) {
    *metrics = slot.metrics;
    return kTextOk;
  }
  const int32_t rc = source_->GetGlyphMetrics(code, metrics);
  // Failures are not stored, so the next request asks the source again.
  if (rc >= 0) slot = Slot{key, *metrics};
  return rc;
}

int32_t GlyphMetricsCache::DrawGlyphs(TextSurfaceCache* cache, uint32_t width, uint32_t height,
                                      const char16_t* text, uint32_t count, uint32_t key,
                                      Surface** slot) {
  if (source_ == nullptr) return kTextErrorUnavailable;
  return source_->DrawGlyphs(cache, width, height, text, count, key, slot);
}

}  // namespace qel
