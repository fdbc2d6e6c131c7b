// FreeType's own glyph cache as a user of FreeType would keep glyphs drawn
// again and again: a cache manager over faces in memory and its
// small-bitmap cache (FTC_SBitCache) for the rendered coverage, at one pixel
// size and with the load flags given (the font benchmarks pass their own
// side's hinting mode); and the map a user keeps instead.
//
// FreeType 2.12 (Debian 12's) loses the nodes of its caches as soon as a
// cache holds two of them: every FTC_SBitCache lookup of a set of more than
// a few glyphs renders the glyph again (and FTC_CMapCache lookups between
// bitmap lookups do the same to a single node). So the warm rows' peer is
// the map of rendered glyphs a user keeps over FreeType (KeptGlyphs), and
// FTC_SBitCache is shown beside it.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_CACHE_H

#include <cstdint>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qel_bench {

class FreeTypeGlyphCache {
 public:
  // `fonts` must outlive the cache; face i is fonts[i].
  FreeTypeGlyphCache(const std::vector<const std::string*>& fonts, unsigned pixels,
                     FT_Int32 load_flags)
      : fonts_(fonts), pixels_(pixels), load_flags_(load_flags) {
    if (FT_Init_FreeType(&library_) != 0 ||
        FTC_Manager_New(library_, 4, 4, 4u << 20, &FreeTypeGlyphCache::Request, this,
                        &manager_) != 0 ||
        FTC_SBitCache_New(manager_, &sbits_) != 0) {
      std::abort();
    }
  }
  ~FreeTypeGlyphCache() {
    FTC_Manager_Done(manager_);
    FT_Done_FreeType(library_);
  }
  FreeTypeGlyphCache(const FreeTypeGlyphCache&) = delete;
  FreeTypeGlyphCache& operator=(const FreeTypeGlyphCache&) = delete;

  // The cached bitmap of `code` in face `face`; null when the face lacks it.
  FTC_SBit Glyph(size_t face, uint32_t code) {
    const FTC_FaceID id = FaceId(face);
    FT_Face ft_face = nullptr;
    if (FTC_Manager_LookupFace(manager_, id, &ft_face) != 0) return nullptr;
    const FT_UInt index = FT_Get_Char_Index(ft_face, code);
    if (index == 0) return nullptr;
    FTC_ImageTypeRec type{};
    type.face_id = id;
    type.width = pixels_;
    type.height = pixels_;
    type.flags = load_flags_ | FT_LOAD_RENDER;
    FTC_SBit sbit = nullptr;
    if (FTC_SBitCache_Lookup(sbits_, &type, index, &sbit, nullptr) != 0) return nullptr;
    return sbit != nullptr && sbit->buffer != nullptr ? sbit : nullptr;
  }

 private:
  // Face ids are the faces' numbers from 1 (an id is never null).
  static FTC_FaceID FaceId(size_t face) { return reinterpret_cast<FTC_FaceID>(face + 1); }

  static FT_Error Request(FTC_FaceID id, FT_Library library, FT_Pointer self, FT_Face* face) {
    const auto* cache = static_cast<const FreeTypeGlyphCache*>(self);
    const std::string& font = *cache->fonts_[reinterpret_cast<size_t>(id) - 1];
    return FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(font.data()),
                              static_cast<FT_Long>(font.size()), 0, face);
  }

  std::vector<const std::string*> fonts_;
  unsigned pixels_;
  FT_Int32 load_flags_;
  FT_Library library_ = nullptr;
  FTC_Manager manager_ = nullptr;
  FTC_SBitCache sbits_ = nullptr;
};

// Every glyph rendered once by FT_Load_Char with FT_LOAD_RENDER and the
// load flags given, its coverage kept in a map by face and character.
class KeptGlyphs {
 public:
  struct Glyph {
    std::vector<uint8_t> coverage;  // rows `pitch` bytes apart
    int width = 0;
    int rows = 0;
    int pitch = 0;
    int left = 0;
    int top = 0;
    int advance = 0;  // whole pixels
  };

  // `faces` are sized already and outlive the map.
  KeptGlyphs(std::vector<FT_Face> faces, FT_Int32 load_flags)
      : faces_(std::move(faces)), load_flags_(load_flags) {}

  // The kept glyph, rendered at its first use; null when the face lacks it.
  const Glyph* Find(size_t face, uint32_t code) {
    const uint64_t key = uint64_t{face} << 32 | code;
    const auto found = glyphs_.find(key);
    if (found != glyphs_.end()) return &found->second;
    FT_Face f = faces_[face];
    if (FT_Load_Char(f, code, load_flags_ | FT_LOAD_RENDER) != 0) return nullptr;
    const FT_GlyphSlot slot = f->glyph;
    Glyph glyph;
    glyph.width = static_cast<int>(slot->bitmap.width);
    glyph.rows = static_cast<int>(slot->bitmap.rows);
    glyph.pitch = slot->bitmap.pitch;
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.advance = static_cast<int>(slot->advance.x >> 6);
    const size_t bytes = static_cast<size_t>(glyph.rows) * static_cast<size_t>(glyph.pitch);
    glyph.coverage.assign(slot->bitmap.buffer, slot->bitmap.buffer + bytes);
    return &glyphs_.emplace(key, std::move(glyph)).first->second;
  }

 private:
  std::vector<FT_Face> faces_;
  FT_Int32 load_flags_;
  std::unordered_map<uint64_t, Glyph> glyphs_;
};

}  // namespace qel_bench
