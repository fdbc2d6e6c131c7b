// 1,000 CJK glyphs at 20 pixels drawn into a 4-bit buffer with
// SysFontDrawChar, with the glyph cache warm (every glyph kept) and cold
// (every glyph missing it), beside what a user would otherwise write: a
// plain blit of FreeType's coverage into the same buffer, the coverage kept
// by FreeType's own cache (FTC_CMapCache and FTC_SBitCache, see
// freetype_cache_bench_support.h) beside our warm cache, and rendered by
// FT_Load_Char(FT_LOAD_RENDER) beside our cold one, every FreeType side
// unhinted as the library loads its glyphs. A map of the glyphs FreeType
// rendered once is shown beside the warm rows too.
// Goals: warm not slower than FTC_SBitCache (a glyph drawn again is what a
// cache is for; beside rendering every glyph again, the goal was 5 times
// faster), cold within 1.5 times FreeType's rendering. On a busy machine compare runs
// of --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true.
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
#include "bench/drawobj/freetype_cache_bench_support.h"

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

// The blit a user would write: coverage to nibbles, added with saturation.
void Blit(Canvas& canvas, const uint8_t* buffer, int width, int rows, int pitch, int left,
          int top) {
  const int x0 = (canvas.buffer.x >> 6) + left;
  const int y0 = (canvas.buffer.y >> 6) - top;
  for (int r = 0; r < rows; ++r) {
    const int y = y0 + r;
    if (y < 0 || y >= kHeight) continue;
    const uint8_t* row = buffer + r * pitch;
    uint8_t* out = canvas.pixels.data() + y * (kWidth / 2);
    for (int c = 0; c < width; ++c) {
      const int x = x0 + c;
      if (x < 0 || x >= kWidth) continue;
      const int shift = (x & 1) ? 4 : 0;
      const int sum = ((out[x >> 1] >> shift) & 0xF) + (row[c] >> 4);
      out[x >> 1] = static_cast<uint8_t>((out[x >> 1] & ~(0xF << shift)) |
                                         ((sum > 15 ? 15 : sum) << shift));
    }
  }
}

// FreeType's library and the font's face at 20 pixels (72 dpi, 20 points).
struct FreeTypeFont {
  FreeTypeFont() {
    FT_Init_FreeType(&library);
    FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(FontBytes().data()),
                       static_cast<FT_Long>(FontBytes().size()), 0, &face);
    FT_Set_Char_Size(face, 20 * 64, 20 * 64, 72, 72);
  }
  ~FreeTypeFont() {
    FT_Done_Face(face);
    FT_Done_FreeType(library);
  }
  FreeTypeFont(const FreeTypeFont&) = delete;
  FreeTypeFont& operator=(const FreeTypeFont&) = delete;
  FT_Library library = nullptr;
  FT_Face face = nullptr;
};

// The warm run's 1,000 pens, each blitting what `draw` (code, canvas) gives.
template <typename Draw>
void PlainGlyphs(benchmark::State& state, const std::vector<uint16_t>& codes, Draw draw) {
  Canvas canvas;
  for (auto _ : state) {
    for (int i = 0; i < kGlyphs; ++i) {
      canvas.Pen(i);
      draw(codes[i % codes.size()], canvas);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kGlyphs);
}

// FreeType's own rendering, unhinted as the library loads its glyphs, and
// the blit.
void BM_FreeTypeLoadCharRenderBlit(benchmark::State& state) {
  const std::vector<uint16_t> codes = SameCodesAsWarm();
  const FreeTypeFont font;
  PlainGlyphs(state, codes, [&font](uint16_t code, Canvas& canvas) {
    if (FT_Load_Char(font.face, code, FT_LOAD_RENDER | FT_LOAD_NO_HINTING) != 0) return;
    const FT_GlyphSlot slot = font.face->glyph;
    Blit(canvas, slot->bitmap.buffer, static_cast<int>(slot->bitmap.width),
         static_cast<int>(slot->bitmap.rows), slot->bitmap.pitch, slot->bitmap_left,
         slot->bitmap_top);
  });
}

// The glyphs FreeType rendered once kept in a map, warmed with the same
// glyphs as the warm run, with the same hinting mode, and the blit.
void BM_KeptFreeTypeGlyphsBlit(benchmark::State& state) {
  const std::vector<uint16_t> codes = SameCodesAsWarm();
  const FreeTypeFont font;
  qel_bench::KeptGlyphs kept({font.face}, FT_LOAD_NO_HINTING);
  for (const uint16_t code : codes) (void)kept.Find(0, code);
  PlainGlyphs(state, codes, [&kept](uint16_t code, Canvas& canvas) {
    const qel_bench::KeptGlyphs::Glyph* g = kept.Find(0, code);
    if (g != nullptr) Blit(canvas, g->coverage.data(), g->width, g->rows, g->pitch, g->left, g->top);
  });
}

// FreeType's own cache of rendered glyphs (FTC_SBitCache), warmed with the
// same glyphs as the warm run, with the same hinting mode, and the blit. A
// warm round that made FreeType allocate rendered a glyph again and fails.
void BM_FreeTypeCacheBlit(benchmark::State& state) {
  const std::vector<uint16_t> codes = SameCodesAsWarm();
  qel_bench::FreeTypeGlyphCache cache({&FontBytes()}, 20, FT_LOAD_NO_HINTING);
  for (const uint16_t code : codes) (void)cache.Glyph(0, code);
  const uint64_t warmed = cache.allocations();
  PlainGlyphs(state, codes, [&cache](uint16_t code, Canvas& canvas) {
    const FTC_SBit sbit = cache.Glyph(0, code);
    if (sbit != nullptr) {
      Blit(canvas, sbit->buffer, sbit->width, sbit->height, sbit->pitch, sbit->left, sbit->top);
    }
  });
  if (cache.allocations() != warmed) state.SkipWithError("FTC_SBitCache rendered glyphs again");
}

BENCHMARK(BM_SysFontDrawCharWarm)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SysFontDrawCharCold)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FreeTypeLoadCharRenderBlit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeptFreeTypeGlyphsBlit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FreeTypeCacheBlit)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
