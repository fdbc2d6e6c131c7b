/*
 * Measures characters and draws strings into cached text surfaces with the system-font library.
 * Setting a style only marks a change; the next metrics call, or draw the surface cache cannot
 * serve, releases the old fonts, opens the slots' fonts and works out the line height. Every
 * character then gets a slot from its code, the system language and what the fonts contain, and
 * that slot's handle is set up and used within one hold of the font mutex. Opened fonts and the
 * white palette are kept in the font system, so they outlast a single style or string.
 */
#include "framework/drawobj/font/vyr_rasterizer.h"

#include <algorithm>
#include <cstring>

#include "framework/drawobj/text/text_result.h"
#include "framework/drawobj/text/text_surface_cache.h"
#include "framework/graphics/surface/surface.h"
#include "framework/graphics/surface/surface_clut.h"
#include "framework/runtime/sync/mutex.h"

namespace qel {
namespace {

// Size of the instance map at which opening another font first drops unheld ones. Held instances
// stay, so the map can grow past this.
constexpr int32_t kMaxUnheldInstances = 4;
constexpr uint16_t kRampEntries = 16;

// 26.6 to whole pixels, rounding away from zero.
int32_t ToPixels(int32_t v) { return v >= 0 ? (v + 63) >> 6 : (v - 63) >> 6; }
// 26.6 rounded away from zero to a whole pixel, still 26.6.
int32_t RoundTo64(int32_t v) { return v >= 0 ? (v + 63) & ~63 : (v - 63) & ~63; }

// Space (0x20) is not a control character here, so it is still measured and advances the pen.
bool IsControl(char16_t code) { return code < 0x20 || (code >= 0x7F && code <= 0x9F); }

bool InRange(uint32_t c, uint32_t first, uint32_t last) { return c >= first && c <= last; }

SysFontHandle* HandleOf(const SharedRef<VyrFontInstance>& font) {
  return font ? font->handle : nullptr;
}

}  // namespace

VyrRasterizer::~VyrRasterizer() {
  Reset();
  style_.Reset();
}

// Codes whose block settles the script are answered first; the rest, such as U+3042 or U+3231,
// fall through to a comparison of the Japanese and Chinese fonts. That comparison calls the
// library, so callers in this file hold the font mutex.
int32_t VyrRasterizer::SelectSlot(char16_t code) const {
  const uint32_t c = code;
  const uint32_t hi = c & 0xFF00;
  const int32_t language = GetVyrFontSystem().language;
  if (hi == 0xFF00) {
    if (InRange(c, 0xFFA0, 0xFFDF) || c == 0xFFE6) return kVyrSlotKorean;
  } else if (hi == 0x3200) {
    if (InRange(c, 0x3200, 0x321F) || InRange(c, 0x3260, 0x327F)) return kVyrSlotKorean;
  } else if (hi == 0x3100) {
    if (InRange(c, 0x3130, 0x318F)) return kVyrSlotKorean;
  } else {
    if (hi == 0x0000 || hi == 0x0100 || hi == 0x0400) return kVyrSlotLatin;
    if (InRange(c, 0xAC00, 0xD7AF)) return kVyrSlotKorean;
    // On a Korean system ideographs go to the Chinese slot without asking the fonts.
    if (language == kVyrLanguageKorean &&
        (InRange(c, 0x4E00, 0x9FFF) || InRange(c, 0xF900, 0xFAFF))) {
      return kVyrSlotChinese;
    }
  }
  SysFontHandle* japanese = HandleOf(fonts_[kVyrSlotJapanese]);
  SysFontHandle* chinese = HandleOf(fonts_[kVyrSlotChinese]);
  // With either font missing there is nothing to compare. The slot returned may itself have no
  // handle, so callers must test for null.
  if (japanese == nullptr || chinese == nullptr) return kVyrSlotJapanese;
  const bool j = SysFontHasChar(japanese, static_cast<uint16_t>(c));
  const bool z = SysFontHasChar(chinese, static_cast<uint16_t>(c));
  if (language == kVyrLanguageKorean || language == kVyrLanguageChineseTraditional ||
      language == kVyrLanguageChineseSimplified) {
    // A character in both fonts or in neither goes to the Chinese slot on these systems, and to
    // the Japanese slot on all others.
    return (j && !z) ? kVyrSlotJapanese : kVyrSlotChinese;
  }
  if (j) return kVyrSlotJapanese;
  return z ? kVyrSlotChinese : kVyrSlotJapanese;
}

void VyrRasterizer::LoadFonts(int32_t family) {
  VyrFontSystem& system = GetVyrFontSystem();
  ScopedLock<Mutex> lock(GetVyrFontMutex());
  if (system.library == nullptr) return;
  // Face metrics then come back in 26.6 pixels.
  if (size_ > 0.0f) (void)SysFontSetEmScale(system.library, 1.0f / size_);
  int32_t height = 0;
  int32_t ascent = 0;
  for (int32_t k = kVyrSlotCount - 1; k >= 0; --k) {
    VyrFontSlot& slot = system.slots[k];
    SysFontStyle query{};
    query.language = static_cast<uint16_t>(k + 1);
    // Bold and oblique come from the effects, never from the table's rows.
    if (!slot.HasOwnFont()) query.family = static_cast<uint16_t>(family);
    int32_t code = 0;
    const int32_t index = SysFontFindFont(system.library, &query, &code);
    // The library's font index is the key, so a font that is already open is shared instead of
    // opened again.
    auto found = system.instances.find(index);
    if (found != system.instances.end()) {
      fonts_[k] = found->second;
    } else {
      if (system.instances.size() >= static_cast<size_t>(kMaxUnheldInstances)) {
        for (auto it = system.instances.end();
             it != system.instances.begin() && system.instances.size() >= kMaxUnheldInstances;) {
          --it;
          // A use count below 2 means only the map holds the instance. Walking backwards keeps the
          // iterator valid, because erase returns the following element and the next step moves
          // before it.
          if (it->second.UseCount() < 2) it = system.instances.erase(it);
        }
      }
      // The slot's default handle is borrowed, so owns stays 0 for it and the instance must not
      // close it. Otherwise the font comes from memory, then from the path, then by index.
      SysFontHandle* handle = slot.default_handle;
      uint8_t owns = 0;
      if (handle == nullptr) {
        owns = 1;
        if (slot.memory_font != nullptr) {
          handle = SysFontOpenFromMemory(system.library, slot.memory_font, slot.memory_size, &code);
        } else if (!slot.path.IsEmpty()) {
          handle =
              SysFontOpenByPath(system.library, slot.path.Data(), SysFontReadMode::kStream, &code);
        } else {
          handle = SysFontOpenByIndex(system.library, index, SysFontReadMode::kStream, &code);
        }
      }
      // Without room for the instance the slot stays empty, and a handle
      // opened for it is closed (once made, the instance closes it).
      GlobalPtr<VyrFontInstance> made = MakeGlobal<VyrFontInstance>(handle, owns);
      if (made == nullptr && handle != nullptr && owns != 0) (void)SysFontClose(handle);
      MustTest<SharedRef<VyrFontInstance>> instance = ShareGlobal(std::move(made));
      fonts_[k] = instance ? instance.Take() : nullptr;
      if (fonts_[k]) system.instances[index] = fonts_[k];
    }
    if (SysFontHandle* handle = HandleOf(fonts_[k])) {
      SysFontInfo info{};
      if (SysFontGetFontInfo(handle, &info) >= 0) {
        // The descender is negative below the baseline, so subtracting it adds to the height: 1280
        // and -256 give 1536, which is 24 pixels. The largest values of all slots win, so mixed
        // scripts share one line.
        height = std::max(height, info.ascender - info.descender);
        ascent = std::max(ascent, info.ascender);
      }
    }
  }
  line_height_ = ToPixels(height);
  ascent_ = ToPixels(ascent);
  // A tenth of the size, cut to whole pixels, leaves room for effects: at size 24 the margin is 2
  // and a height of 24 becomes 29. Figures of 0, when no font opened, stay 0.
  const auto margin = static_cast<int32_t>(size_ * 0.1f);
  if (line_height_ >= 1) line_height_ += margin + 3;
  if (ascent_ >= 1) ascent_ += margin;
}

// Leaves style_ and dirty_ alone, because ApplyStyle reads the style right after this call. The
// mutex is released again before LoadFonts takes it.
void VyrRasterizer::Reset() {
  ScopedLock<Mutex> lock(GetVyrFontMutex());
  for (SharedRef<VyrFontInstance>& font : fonts_) font.Reset();
  size_ = 0.0f;
  bold_ = 0;
  oblique_ = 0;
  shadow_ = 0;
  line_height_ = 0;
  ascent_ = 0;
}

void VyrRasterizer::ApplyStyle() {
  if (dirty_ == 0) return;
  Reset();
  if (style_) {
    size_ = style_->font_size();
    bold_ = style_->HasFlag(TextStyle::kFlagBold) ? 1 : 0;
    oblique_ = style_->HasFlag(TextStyle::kFlagOblique) ? 1 : 0;
    shadow_ = style_->HasFlag(TextStyle::kFlagShadow) ? 1 : 0;
    const int32_t family = style_->family();
    LoadFonts(family == 1 || family == 2 ? family : 0);
  }
  dirty_ = 0;
}

// Needs no style. The fonts stay in the instance map, where the load for the first real style can
// find them.
int32_t VyrRasterizer::Preload() {
  LoadFonts(0);
  return kTextOk;
}

int32_t VyrRasterizer::SetStyle(const SharedRef<TextStyle>& style) {
  if (!style) return kTextErrorBadArgument;
  // An equivalent style is not stored: the earlier object stays in style_, remains the one passed
  // to the surface cache, and no fonts are reopened.
  if (style.Get() == style_.Get()) return kTextOk;
  if (style_ && style_->SameFontAndSize(*style) != 0) return kTextOk;
  style_ = style;
  dirty_ = 1;
  return kTextOk;
}

int32_t VyrRasterizer::ClearStyle() {
  if (!style_) return kTextErrorUnavailable;
  style_.Reset();
  dirty_ = 1;
  // Applied at once, unlike in SetStyle, so the fonts are released here.
  ApplyStyle();
  return kTextOk;
}

int32_t VyrRasterizer::GetFontMetrics(FontMetrics* metrics) {
  if (!style_) return kTextErrorUnavailable;
  if (metrics == nullptr) return kTextErrorBadArgument;
  ApplyStyle();
  metrics->height = static_cast<float>(line_height_);
  metrics->ascent = static_cast<float>(ascent_);
  metrics->scale = 1.0f;
  return kTextOk;
}

// Handles are shared through the instance map, and another rasterizer may have left its own size
// or effects on them. Call this under the mutex and keep holding it until the handle has been
// used.
void VyrRasterizer::PrepareHandle(int32_t slot) const {
  SysFontHandle* handle = HandleOf(fonts_[slot]);
  if (handle == nullptr) return;
  const VyrFontSlot& record = GetVyrFontSystem().slots[slot];
  (void)SysFontSetCharSize(size_, size_, handle);
  (void)SysFontSetEmbolden(record.embolden[bold_ != 0 ? 1 : 0], handle);
  (void)SysFontSetSkew(0.0f, record.skew[oblique_ != 0 ? 1 : 0], handle);
}

// Leaves the outputs untouched when there is no handle or the library fails, so callers must zero
// them first.
void VyrRasterizer::CharMetrics(int32_t slot, char16_t code, int32_t* width, int32_t* bearing,
                                int32_t* advance) const {
  SysFontHandle* handle = HandleOf(fonts_[slot]);
  if (handle == nullptr) return;
  if (slot == kVyrSlotJapanese || slot == kVyrSlotLatin) {
    SysCharInfo info{};
    if (SysFontGetCharInfo(handle, static_cast<uint16_t>(code), &info) >= 0) {
      *width = info.width;
      *bearing = info.hori_bearing_x;
      *advance = info.hori_advance;
    }
    return;
  }
  // The Hangul and CJK faces are monospaced enough to measure by fixed
  // shares of the em without touching the font.
  const float em = 72.0f * size_;
  *bearing = 0;
  // An advance of 1152/1296 of em is one full em in 26.6: at size 20, em is 1440 and the advance
  // 1280, or 20 pixels. Codes below 0x80 take half of that, 640.
  if (slot == kVyrSlotChinese) {
    *width = static_cast<int32_t>(em * 1151.0f / 1296.0f);
    *advance = static_cast<int32_t>(em * (code < 0x80 ? 576.0f : 1152.0f) / 1296.0f);
  } else {
    *width = static_cast<int32_t>(em * 1092.0f / 1296.0f);
    *advance = static_cast<int32_t>(em * (code == 0x3164 ? 1152.0f : 1106.0f) / 1296.0f);
  }
}

int32_t VyrRasterizer::GetGlyphMetrics(char16_t code, GlyphMetrics* metrics) {
  if (!style_) return kTextErrorUnavailable;
  if (metrics == nullptr) return kTextErrorBadArgument;
  ApplyStyle();
  int32_t slot = kVyrSlotLatin;
  int32_t width = 0;
  int32_t bearing = 0;
  int32_t advance = 0;
  if (!IsControl(code)) {
    ScopedLock<Mutex> lock(GetVyrFontMutex());
    slot = SelectSlot(code);
    PrepareHandle(slot);
    CharMetrics(slot, code, &width, &bearing, &advance);
  }
  const VyrFontSlot& record = GetVyrFontSystem().slots[slot];
  const auto margin = static_cast<float>(static_cast<int32_t>(size_ * 0.1f));
  metrics->left = IsControl(code) ? 0.0f : static_cast<float>(ToPixels(bearing));
  metrics->right = IsControl(code) ? 0.0f : static_cast<float>(ToPixels(width + bearing));
  metrics->advance = IsControl(code) ? 0.0f : static_cast<float>(ToPixels(advance));
  // The same one-pixel allowance as in RenderString, so measured and drawn positions agree.
  metrics->left -= 1.0f;
  if (record.embolden[bold_ != 0 ? 1 : 0] > 0.0f) metrics->right += margin;
  if (record.skew[oblique_ != 0 ? 1 : 0] > 0.0f) metrics->right += margin;
  if (shadow_ != 0) metrics->right += 3.0f;
  metrics->font.height = static_cast<float>(line_height_);
  metrics->font.ascent = static_cast<float>(ascent_);
  metrics->font.scale = 1.0f;
  return kTextOk;
}

int32_t VyrRasterizer::DrawGlyphs(TextSurfaceCache* cache, uint32_t width, uint32_t height,
                                  const char16_t* text, uint32_t count, uint32_t key,
                                  Surface** slot) {
  if (cache == nullptr || slot == nullptr || (text == nullptr && count > 0)) {
    return kTextErrorBadArgument;
  }
  // A hit returns before any font is loaded.
  if (cache->Find(width, height, &style_, text, count, key, slot) == kTextOk) return kTextOk;
  ApplyStyle();
  VyrFontSystem& system = GetVyrFontSystem();
  // A shared palette whose pool has gone (a cache made anew) has no memory
  // left to lend; the next rendering makes and shares a new one.
  if (system.shared_palette != nullptr && system.shared_palette->GetMemory() == nullptr) {
    // Gives back the reference that RenderString took when it shared the palette.
    system.shared_palette->Release();
    system.shared_palette = nullptr;
  }
  SurfaceClut* const shared = system.shared_palette;
  const int32_t rc = cache->Create(width, height, pixel_format::kIndex4, 1, 1, &style_, text, count,
                                   key, &shared, slot);
  if (rc < 0) return rc;
  return RenderString(*slot, text, count);
}

int32_t VyrRasterizer::RenderString(Surface* surface, const char16_t* text, uint32_t count) {
  auto* pixels = static_cast<uint8_t*>(surface->Lock(0));
  if (pixels == nullptr) return kTextErrorUnavailable;
  // Index 0 has alpha 0 in the ramp, so the surface starts fully transparent.
  std::memset(pixels, 0, static_cast<size_t>(surface->GetBufferSize()));
  SysGlyphBuffer buffer{kSysFontPixel4,
                        0,
                        ascent_ * 64,
                        static_cast<uint16_t>(surface->GetWidth()),
                        static_cast<uint16_t>(surface->GetHeight()),
                        static_cast<uint16_t>(surface->GetPitch()),
                        pixels};
  {
    ScopedLock<Mutex> lock(GetVyrFontMutex());
    // One setup per slot is enough for the string, since the mutex is held throughout the loop.
    bool prepared[kVyrSlotCount] = {};
    for (uint32_t i = 0; i < count; ++i) {
      const char16_t code = text[i];
      if (IsControl(code)) continue;
      const int32_t slot = SelectSlot(code);
      SysFontHandle* handle = HandleOf(fonts_[slot]);
      if (handle == nullptr) continue;
      if (!prepared[slot]) {
        PrepareHandle(slot);
        prepared[slot] = true;
      }
      int32_t width = 0;
      int32_t bearing = 0;
      int32_t advance = 0;
      CharMetrics(slot, code, &width, &bearing, &advance);
      // The pen is moved so that x plus left is not negative: a first glyph with bearing 0 has
      // left -1 and starts at x = 64, one pixel in.
      const int32_t left = ToPixels(bearing) - 1;
      // The glyph image starts at column 0 or later.
      if (buffer.x == 0 || buffer.x + left * 64 < 0) buffer.x = -left * 64;
      if (SysFontDrawChar(handle, static_cast<uint16_t>(code), &buffer) >= 0) {
        // Rounding keeps the pen on whole pixels, as the reported advance does: 1228 becomes 1280.
        // A failed draw does not move it.
        buffer.x += RoundTo64(advance);
      }
    }
  }
  surface->Unlock();

  VyrFontSystem& system = GetVyrFontSystem();
  SurfaceClut* palette = surface->GetClut();
  // An existing shared palette was already handed to the surface cache for this surface and needs
  // no writing.
  if (system.shared_palette != nullptr || palette == nullptr) return kTextOk;
  uint8_t ramp[kRampEntries * 4];
  for (uint32_t k = 0; k < kRampEntries; ++k) {
    ramp[4 * k + 0] = 0xFF;
    ramp[4 * k + 1] = 0xFF;
    ramp[4 * k + 2] = 0xFF;
    // Spreads 16 levels over the full byte: index 8 gives 136 and index 15 gives 255.
    ramp[4 * k + 3] = static_cast<uint8_t>(17 * k);
  }
  const int32_t rc = palette->Write(ramp);
  if (rc >= 0) {
    // The font system keeps its own reference, so the palette outlives this surface. After a
    // failed write nothing is shared, and the next rendering tries again.
    palette->AddRef();
    system.shared_palette = palette;
  }
  return rc;
}

}  // namespace qel
