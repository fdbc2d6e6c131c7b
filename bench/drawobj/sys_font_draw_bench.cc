// 1,000 CJK glyphs at 20 pixels drawn into a 4-bit buffer with
// SysFontDrawChar, with the glyph cache warm (every glyph kept) and cold
// (every glyph missing it), beside what a user would otherwise write:
// FreeType's own FT_Load_Char(FT_LOAD_RENDER) and a plain blit of its
// coverage into the same buffer. Goals: warm at least 5 times faster than
// FreeType, cold within 1.5 times its time. On a busy machine compare runs of
// --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true.
#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "framework/drawobj/font/sys_font.h"
#include "framework/drawobj/font/sys_font_internal.h"
#include "framework/drawobj/font/sys_glyph_key.h"
#include "framework/drawobj/font/vyr_glyph_cache.h"

namespace {

constexpr int kGlyphs = 1000;
constexpr int kCacheEntries = 383;
constexpr uint16_t kWidth = 512;
constexpr uint16_t kHeight = 32;

void* Alloc(uintptr_t, size_t size) { return std::malloc(size); }
void* Realloc(uintptr_t, void* p, size_t size) { return std::realloc(p, size); }
void Free(uintptr_t, void* p) { std::free(p); }
void* CacheAlloc(size_t size) { return std::malloc(size); }
void CacheFree(void* p) { std::free(p); }
void CacheCopy(void* d, const void* s, size_t n) { std::memcpy(d, s, n); }

const std::string& FontBytes() {
  static const std::string bytes = [] {
    std::ifstream in(QRT_BENCH_FONT, std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (data.empty()) {
      std::fprintf(stderr, "no font at %s\n", QRT_BENCH_FONT);
      std::abort();
    }
    return data;
  }();
  return bytes;
}

// The library on the font at 72 dpi and 20 points (20 pixels), with a cache
// of the given size.
struct Library {
  explicit Library(int32_t entries = kCacheEntries) {
    cache = qel::VyrGlyphCache::Create(CacheAlloc, CacheFree, CacheCopy, entries);
    const qel::SysFontLibraryParams params{0, 1, cache->ops(), 0, Alloc, Realloc, Free};
    int32_t code = 0;
    library = qel::SysFontOpenLibrary(&params, &code);
    (void)qel::SysFontSetResolution(library, 72.0f, 72.0f);
    handle = qel::SysFontOpenFromMemory(library, FontBytes().data(),
                                        static_cast<uint32_t>(FontBytes().size()), &code);
    (void)qel::SysFontSetCharSize(20.0f, 20.0f, handle);
  }
  ~Library() {
    (void)qel::SysFontClose(handle);
    (void)qel::SysFontCloseLibrary(library);
    qel::VyrGlyphCache::Destroy(cache);
  }
  qel::VyrGlyphCache* cache;
  qel::SysFontLibrary* library;
  qel::SysFontHandle* handle;
};

// The font's CJK characters (kana and ideographs) whose cache slots differ,
// so that all of them stay in the direct-mapped cache together.
std::vector<uint16_t> CjkCodes(Library& lib) {
  std::vector<uint16_t> codes;
  std::set<uint32_t> slots;
  for (uint32_t code = 0x3041; code <= 0x9FFF; ++code) {
    if (!qel::SysFontHasChar(lib.handle, static_cast<uint16_t>(code))) continue;
    const qel::SysGlyphKey key{
        lib.handle->face->number, code, 1440.0f, 1440.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    if (slots.insert(qel::SysGlyphKeyHash(key) % kCacheEntries).second) {
      codes.push_back(static_cast<uint16_t>(code));
    }
  }
  return codes;
}

struct Canvas {
  std::vector<uint8_t> pixels = std::vector<uint8_t>(kWidth / 2 * kHeight);
  qel::SysGlyphBuffer buffer{qel::kSysFontPixel4, 0, 0, kWidth, kHeight, kWidth / 2, pixels.data()};
  // Pens step across the buffer, 24 pixels a glyph, on the baseline at 24.
  void Pen(int i) {
    buffer.x = (i % 20) * 24 * 64 + 8;
    buffer.y = 24 * 64;
  }
};

// The warm run's characters, for the runs that draw the same glyphs.
std::vector<uint16_t> SameCodesAsWarm() {
  Library reference;
  return CjkCodes(reference);
}

void BM_SysFontDrawCharWarm(benchmark::State& state) {
  Library lib;
  const std::vector<uint16_t> codes = CjkCodes(lib);
  Canvas canvas;
  for (const uint16_t code : codes) (void)qel::SysFontDrawChar(lib.handle, code, &canvas.buffer);
  for (auto _ : state) {
    for (int i = 0; i < kGlyphs; ++i) {
      canvas.Pen(i);
      benchmark::DoNotOptimize(
          qel::SysFontDrawChar(lib.handle, codes[i % codes.size()], &canvas.buffer));
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kGlyphs);
  state.counters["distinct"] = static_cast<double>(codes.size());
}

// Cold: a cache of one entry, so that every glyph misses, evicts the one
// before it, is rendered and stored.
void BM_SysFontDrawCharCold(benchmark::State& state) {
  const std::vector<uint16_t> codes = SameCodesAsWarm();
  Library lib(1);
  Canvas canvas;
  for (auto _ : state) {
    for (int i = 0; i < kGlyphs; ++i) {
      canvas.Pen(i);
      benchmark::DoNotOptimize(
          qel::SysFontDrawChar(lib.handle, codes[i % codes.size()], &canvas.buffer));
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kGlyphs);
}

// FreeType's own rendering with its default (hinted) loading, and the blit a
// user would write: coverage to nibbles, added with saturation.
void BM_FreeTypeLoadCharRenderBlit(benchmark::State& state) {
  const std::vector<uint16_t> codes = SameCodesAsWarm();
  FT_Library library = nullptr;
  FT_Init_FreeType(&library);
  FT_Face face = nullptr;
  FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(FontBytes().data()),
                     static_cast<FT_Long>(FontBytes().size()), 0, &face);
  FT_Set_Char_Size(face, 20 * 64, 20 * 64, 72, 72);
  Canvas canvas;
  for (auto _ : state) {
    for (int i = 0; i < kGlyphs; ++i) {
      canvas.Pen(i);
      if (FT_Load_Char(face, codes[i % codes.size()], FT_LOAD_RENDER) != 0) continue;
      const FT_GlyphSlot slot = face->glyph;
      const int x0 = (canvas.buffer.x >> 6) + slot->bitmap_left;
      const int y0 = (canvas.buffer.y >> 6) - slot->bitmap_top;
      for (unsigned r = 0; r < slot->bitmap.rows; ++r) {
        const int y = y0 + static_cast<int>(r);
        if (y < 0 || y >= kHeight) continue;
        const uint8_t* row = slot->bitmap.buffer + r * slot->bitmap.pitch;
        uint8_t* out = canvas.pixels.data() + y * (kWidth / 2);
        for (unsigned c = 0; c < slot->bitmap.width; ++c) {
          const int x = x0 + static_cast<int>(c);
          if (x < 0 || x >= kWidth) continue;
          const int shift = (x & 1) ? 4 : 0;
          const int sum = ((out[x >> 1] >> shift) & 0xF) + (row[c] >> 4);
          out[x >> 1] = static_cast<uint8_t>((out[x >> 1] & ~(0xF << shift)) |
                                             ((sum > 15 ? 15 : sum) << shift));
        }
      }
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kGlyphs);
  FT_Done_Face(face);
  FT_Done_FreeType(library);
}

BENCHMARK(BM_SysFontDrawCharWarm)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SysFontDrawCharCold)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FreeTypeLoadCharRenderBlit)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
