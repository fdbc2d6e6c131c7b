// FreeType's own glyph cache as a user of FreeType would keep glyphs drawn
// again and again: a cache manager over faces in memory, its character map
// cache (FTC_CMapCache) from character to glyph index and its small-bitmap
// cache (FTC_SBitCache) for the rendered coverage, at one pixel size and
// with the load flags given (the font benchmarks pass their own side's
// hinting mode); and the map a user keeps instead (shown beside it).
//
// FreeType 2.12 (Debian 12's) allocates the cache manager without clearing
// it, and its count of the bytes the caches hold is never set: it starts as
// whatever the heap held there. With a library over plain malloc that count
// is already far over any limit, so every new cache node flushes every node
// not in use, and a set of more than a few glyphs is rendered again at every
// lookup. The library here allocates through calloc, as a user who met this
// would make it, so that the manager starts from zero bytes held and keeps
// what it holds; `allocations()` counts FreeType's allocations, so that a
// benchmark can check that its warm rounds render nothing again.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_CACHE_H
#include FT_MODULE_H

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
    memory_.user = this;
    memory_.alloc = &FreeTypeGlyphCache::Alloc;
    memory_.free = &FreeTypeGlyphCache::Free;
    memory_.realloc = &FreeTypeGlyphCache::Realloc;
    if (FT_New_Library(&memory_, &library_) != 0) std::abort();
    FT_Add_Default_Modules(library_);
    FT_Set_Default_Properties(library_);
    if (FTC_Manager_New(library_, 4, 4, 4u << 20, &FreeTypeGlyphCache::Request, this,
                        &manager_) != 0 ||
        FTC_CMapCache_New(manager_, &cmaps_) != 0 || FTC_SBitCache_New(manager_, &sbits_) != 0) {
      std::abort();
    }
  }
  ~FreeTypeGlyphCache() {
    FTC_Manager_Done(manager_);
    FT_Done_Library(library_);
  }
  FreeTypeGlyphCache(const FreeTypeGlyphCache&) = delete;
  FreeTypeGlyphCache& operator=(const FreeTypeGlyphCache&) = delete;

  // The cached bitmap of `code` in face `face`; null when the face lacks it.
  FTC_SBit Glyph(size_t face, uint32_t code) {
    const FTC_FaceID id = FaceId(face);
    const FT_UInt index = FTC_CMapCache_Lookup(cmaps_, id, -1, code);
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

  // FreeType's allocations so far.
  uint64_t allocations() const { return allocations_; }

 private:
  // Face ids are the faces' numbers from 1 (an id is never null).
  static FTC_FaceID FaceId(size_t face) { return reinterpret_cast<FTC_FaceID>(face + 1); }

  static FT_Error Request(FTC_FaceID id, FT_Library library, FT_Pointer self, FT_Face* face) {
    const auto* cache = static_cast<const FreeTypeGlyphCache*>(self);
    const std::string& font = *cache->fonts_[reinterpret_cast<size_t>(id) - 1];
    return FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(font.data()),
                              static_cast<FT_Long>(font.size()), 0, face);
  }

  static void* Alloc(FT_Memory memory, long size) {
    ++static_cast<FreeTypeGlyphCache*>(memory->user)->allocations_;
    return std::calloc(1, static_cast<size_t>(size));
  }
  static void Free(FT_Memory, void* block) { std::free(block); }
  static void* Realloc(FT_Memory memory, long, long size, void* block) {
    ++static_cast<FreeTypeGlyphCache*>(memory->user)->allocations_;
    return std::realloc(block, static_cast<size_t>(size));
  }

  std::vector<const std::string*> fonts_;
  unsigned pixels_;
  FT_Int32 load_flags_;
  uint64_t allocations_ = 0;
  FT_MemoryRec_ memory_{};
  FT_Library library_ = nullptr;
  FTC_Manager manager_ = nullptr;
  FTC_CMapCache cmaps_ = nullptr;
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
