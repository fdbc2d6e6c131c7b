// A glyph source of fixed metrics for the layout tests and the fuzz target.
//
// Line metrics come from the style's font size (20 when it is 0): height
// = size, ascent = size x 0.75. Every character advances size / 2 with its
// image from 0 to the advance, unless a test sets its own metrics; control
// characters measure as empty. DrawGlyphs makes a 4-bit surface in the
// cache (or, without a cache, only records the call). Any operation can be
// made to fail on its nth call.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "framework/drawobj/font/font_rasterizer.h"
#include "framework/drawobj/text/text_result.h"
#include "framework/drawobj/text/text_surface_cache.h"
#include "framework/graphics/surface/pixel_format.h"

namespace qel_test {

class FakeFontRasterizer : public qel::FontRasterizer {
 public:
  struct Drawn {
    std::u16string text;
    uint32_t width;
    uint32_t height;
    float size;
  };
  enum Operation { kSetStyle, kFontMetrics, kGlyphMetrics, kDrawGlyphs, kOperationCount };

  int32_t Preload() override {
    ++preloads;
    return qel::kTextOk;
  }
  int32_t SetStyle(const qel::SharedRef<qel::TextStyle>& style) override {
    if (Fails(kSetStyle)) return fail_code_;
    if (!style) return qel::kTextErrorUnavailable;
    style_ = style;
    return qel::kTextOk;
  }
  int32_t ClearStyle() override {
    style_ = nullptr;
    return qel::kTextOk;
  }
  int32_t GetFontMetrics(qel::FontMetrics* metrics) override {
    if (Fails(kFontMetrics)) return fail_code_;
    *metrics = qel::FontMetrics{Size(), Size() * 0.75f, 1.0f};
    return qel::kTextOk;
  }
  int32_t GetGlyphMetrics(char16_t code, qel::GlyphMetrics* metrics) override {
    if (Fails(kGlyphMetrics)) return fail_code_;
    ++measured;
    if (on_measure) on_measure(code);
    metrics->font = qel::FontMetrics{Size(), Size() * 0.75f, 1.0f};
    const auto own = glyphs_.find(code);
    if (own != glyphs_.end()) {
      metrics->left = own->second.left;
      metrics->right = own->second.right;
      metrics->advance = own->second.advance;
    } else if (code < 0x20) {
      metrics->left = metrics->right = metrics->advance = 0.0f;
    } else {
      metrics->left = 0.0f;
      metrics->advance = Size() * 0.5f;
      metrics->right = metrics->advance;
    }
    return qel::kTextOk;
  }
  int32_t DrawGlyphs(qel::TextSurfaceCache* cache, uint32_t width, uint32_t height,
                     const char16_t* text, uint32_t count, uint32_t key,
                     qel::Surface** slot) override {
    if (Fails(kDrawGlyphs)) return fail_code_;
    drawn.push_back(Drawn{std::u16string(text, count), width, height, Size()});
    if (cache == nullptr) return qel::kTextOk;
    if (cache->Find(width, height, &style_, text, count, key, slot) == qel::kTextOk) {
      return qel::kTextOk;
    }
    return cache->Create(width > 0 ? width : 1, height > 0 ? height : 1,
                         qel::pixel_format::kIndex4, 1, 1, &style_, text, count, key, nullptr,
                         slot);
  }

  // Own metrics for one character.
  void SetGlyph(char16_t code, float left, float right, float advance) {
    glyphs_[code] = qel::GlyphMetrics{left, right, advance, {}};
  }
  // The nth call of the operation from now (1 = the next) answers `code`.
  void FailNth(Operation operation, int nth, int32_t code = qel::kTextErrorUnavailable) {
    fail_countdown_[operation] = nth;
    fail_code_ = code;
  }

  // Runs at every measurement (a test's way into a running pass).
  std::function<void(char16_t)> on_measure;
  int preloads = 0;
  int measured = 0;
  std::vector<Drawn> drawn;

 private:
  float Size() const {
    const float size = style_ ? style_->font_size() : 0.0f;
    return size > 0.0f ? size : 20.0f;
  }
  bool Fails(Operation operation) {
    int& countdown = fail_countdown_[operation];
    return countdown > 0 && --countdown == 0;
  }

  qel::SharedRef<qel::TextStyle> style_;
  std::map<char16_t, qel::GlyphMetrics> glyphs_;
  int fail_countdown_[kOperationCount] = {};
  int32_t fail_code_ = qel::kTextErrorUnavailable;
};

// Pictograms of U+F000..U+F8FF: 32 wide with a line of their own of height
// 48 and ascent 40, so a line of ascent 15 scales them by 0.375.
class FakeEmojiFont : public qel::FontRasterizer {
 public:
  int32_t Preload() override { return qel::kTextOk; }
  int32_t SetStyle(const qel::SharedRef<qel::TextStyle>&) override {
    return qel::kTextErrorNotSupported;
  }
  int32_t ClearStyle() override { return qel::kTextErrorNotSupported; }
  int32_t GetFontMetrics(qel::FontMetrics*) override { return qel::kTextErrorNotSupported; }
  int32_t GetGlyphMetrics(char16_t code, qel::GlyphMetrics* metrics) override {
    if (code < 0xF000 || code > 0xF8FF || code == kMissing) return qel::kTextErrorUnavailable;
    *metrics = qel::GlyphMetrics{-1.0f, 36.0f, 32.0f, {48.0f, 40.0f, 1.0f}};
    return qel::kTextOk;
  }
  int32_t DrawGlyphs(qel::TextSurfaceCache* cache, uint32_t width, uint32_t height,
                     const char16_t* text, uint32_t count, uint32_t key,
                     qel::Surface** slot) override {
    drawn.push_back(std::u16string(text, count));
    if (cache == nullptr) return qel::kTextOk;
    return cache->Create(width > 0 ? width : 1, height > 0 ? height : 1,
                         qel::pixel_format::kIndex8, 1, 0, nullptr, text, count, key, nullptr,
                         slot);
  }

  // A pictogram the font lacks.
  static constexpr char16_t kMissing = 0xF8FF;
  std::vector<std::u16string> drawn;
};

}  // namespace qel_test
