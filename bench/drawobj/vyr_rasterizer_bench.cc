// 1,000 distinct runs of 12 characters (half Latin, half Japanese) at 20
// pixels drawn by VyrRasterizer::DrawGlyphs into new text surfaces of a text
// surface cache, with the glyph cache warm and cold (flushed before every
// run), beside what a user would otherwise write: a nibble blit of
// FreeType's coverage into the same kind of surface from the same cache,
// the coverage kept by FreeType's own cache (FTC_CMapCache and
// FTC_SBitCache, see freetype_cache_bench_support.h) beside our warm cache,
// and rendered by FT_Load_Char with FT_LOAD_RENDER per character beside our
// cold one; a map of the glyphs FreeType rendered once is shown beside the
// warm rows too. Every FreeType side loads unhinted, as the rasterizer does.
//
// The warm rows do not hold the same glyphs: our glyph table has 383 slots,
// one for each key, chosen by the SHA-1 of the key, and a key evicts the
// slot's other glyph at once; about a third of these runs' 145 glyphs share
// a slot with another, so about 15 % of the draws render again (the peer's
// "again" counter), while FTC_SBitCache keeps every glyph. So the warm
// goal's peer does the same job: FTC_SBitCache, rendering again through
// FreeType exactly the draws our table must render again (found by
// replaying a round over the table's slots, ReplayGlyphTable); FTC_SBitCache
// keeping everything is shown beside it.
// Goals: warm not slower than that peer, cold within 1.5 times FreeType's
// rendering.
#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/drawobj/slot_font_bench_support.h"
#include "framework/drawobj/font/sys_glyph_key.h"
#include "framework/drawobj/font/vyr_font_system.h"
#include "framework/drawobj/font/vyr_glyph_cache.h"
#include "framework/drawobj/font/vyr_rasterizer.h"
#include "framework/drawobj/text/hash_text_id.h"
#include "framework/drawobj/text/text_surface_cache.h"
#include "framework/graphics/surface/surface.h"
#include "framework/graphics/surface/surface_clut.h"
#include "bench/drawobj/freetype_cache_bench_support.h"
#include "bench/drawobj/slot_font_bench_support.h"
#include "framework/runtime/heap/global_heap_testing.h"

namespace {

constexpr int kRuns = 1000;
constexpr int kRunLength = 12;
constexpr uint32_t kWidth = 12 * 22;
constexpr uint32_t kHeight = 30;
constexpr uint32_t kPoolBytes = 16u << 20;
constexpr float kSize = 20.0f;

// Distinct runs from the characters both subsets surely hold: ASCII letters
// and digits, and hiragana.
std::vector<std::u16string> MakeRuns() {
  std::vector<std::u16string> runs;
  uint32_t seed = 12345;
  const auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
  };
  const std::u16string latin = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  for (int r = 0; r < kRuns; ++r) {
    std::u16string run;
    for (int i = 0; i < kRunLength; ++i) {
      if (r % 2 == 0) {
        run.push_back(latin[next() % latin.size()]);
      } else {
        run.push_back(static_cast<char16_t>(0x3041 + next() % 0x53));
      }
    }
    run[0] =
        static_cast<char16_t>(r % 2 == 0 ? latin[r / 2 % latin.size()] : 0x3041 + r / 2 % 0x53);
    runs.push_back(run);
  }
  return runs;
}

struct Fixture {
  Fixture() : pool(kPoolBytes), runs(MakeRuns()) {
    cache = qel::UniqueForTest<qel::TextSurfaceCache>(pool.data(), kPoolBytes,
                                                      "TovQelTextSurfaceCache");
    style = qel::SharedRef<qel::TextStyle>::Adopt(qel::NewForTest<qel::TextStyle>());
    (void)style->SetFloat(qel::TextStyle::kFontSize, kSize);
    rasterizer = qel::UniqueForTest<qel::VyrRasterizer>();
    (void)rasterizer->SetStyle(style);
    for (const auto& run : runs) keys.push_back(qel::HashTextId(run.data(), kRunLength));
  }
  ~Fixture() {
    rasterizer.reset();
    cache.reset();
  }
  qel_bench::SlotFonts slots;
  std::vector<uint8_t> pool;
  std::vector<std::u16string> runs;
  std::vector<uint32_t> keys;
  std::unique_ptr<qel::TextSurfaceCache> cache;
  qel::SharedRef<qel::TextStyle> style;
  std::unique_ptr<qel::VyrRasterizer> rasterizer;
};

Fixture& Shared() {
  static auto* fixture = new Fixture();
  return *fixture;
}

void DrawAll(Fixture& f, bool cold) {
  for (int r = 0; r < kRuns; ++r) {
    if (cold) (void)qel::GetVyrFontSystem().glyph_cache->Flush(true);
    qel::Surface* surface = nullptr;
    if (f.rasterizer->DrawGlyphs(f.cache.get(), kWidth, kHeight, f.runs[r].data(), kRunLength,
                                 f.keys[r], &surface) < 0) {
      std::abort();
    }
    surface->Release();
  }
  f.cache->Clear();  // new surfaces every round
}

void BM_VyrDrawGlyphsWarm(benchmark::State& state) {
  Fixture& f = Shared();
  DrawAll(f, false);  // every glyph in the glyph cache
  for (auto _ : state) DrawAll(f, false);
  state.SetItemsProcessed(state.iterations() * kRuns);
}

void BM_VyrDrawGlyphsCold(benchmark::State& state) {
  Fixture& f = Shared();
  for (auto _ : state) DrawAll(f, true);
  state.SetItemsProcessed(state.iterations() * kRuns);
}

// A glyph as the plain loops blit it.
struct Coverage {
  const uint8_t* buffer;
  int width;
  int rows;
  int pitch;
  int left;
  int top;
  int advance;  // whole pixels
};

// The plain loop: the same surfaces from the same cache, each character's
// coverage (from `glyph`, false when there is none) blitted as nibbles.
// `warm` asks `glyph` for every character once before the timing.
template <typename Glyph>
void RunsIntoSurfaces(benchmark::State& state, Fixture& f, int ascent, bool warm, Glyph glyph) {
  for (const auto& run : f.runs) {
    for (char16_t code : run) {
      Coverage c{};
      if (warm) (void)glyph(code, &c);
    }
  }
  qel::SurfaceClut* palette = qel::GetVyrFontSystem().shared_palette;
  for (auto _ : state) {
    for (int r = 0; r < kRuns; ++r) {
      qel::Surface* surface = nullptr;
      if (f.cache->Create(kWidth, kHeight, qel::pixel_format::kIndex4, 1, 1, &f.style,
                          f.runs[r].data(), kRunLength, f.keys[r], &palette, &surface) < 0) {
        std::abort();
      }
      auto* pixels = static_cast<uint8_t*>(surface->Lock(0));
      const int pitch = surface->GetPitch();
      std::memset(pixels, 0, static_cast<size_t>(surface->GetBufferSize()));
      int pen = 0;
      for (char16_t code : f.runs[r]) {
        Coverage c{};
        if (!glyph(code, &c)) continue;
        const int x0 = pen + c.left;
        const int y0 = ascent - c.top;
        for (int row = 0; row < c.rows; ++row) {
          const int y = y0 + row;
          if (y < 0 || y >= static_cast<int>(kHeight)) continue;
          for (int col = 0; col < c.width; ++col) {
            const int x = x0 + col;
            if (x < 0 || x >= static_cast<int>(kWidth)) continue;
            const uint8_t nibble = c.buffer[row * c.pitch + col] >> 4;
            uint8_t& byte = pixels[y * pitch + x / 2];
            byte = static_cast<uint8_t>((x & 1) ? (byte & 0x0F) | (nibble << 4)
                                                : (byte & 0xF0) | nibble);
          }
        }
        pen += c.advance;
      }
      surface->Unlock();
      surface->Release();
    }
    f.cache->Clear();
  }
  state.SetItemsProcessed(state.iterations() * kRuns);
}

// FreeType rendering a character again (FT_Load_Char with FT_LOAD_RENDER),
// unhinted as the rasterizer loads its glyphs.
bool RenderAgain(const qel_bench::FreeTypeSlotFaces& faces, char16_t code, Coverage* c) {
  FT_Face face = faces.For(code);
  if (FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_NO_HINTING) != 0) return false;
  const FT_GlyphSlot slot = face->glyph;
  *c = Coverage{slot->bitmap.buffer,      static_cast<int>(slot->bitmap.width),
                static_cast<int>(slot->bitmap.rows), slot->bitmap.pitch,
                slot->bitmap_left,        slot->bitmap_top,
                static_cast<int>(slot->advance.x >> 6)};
  return true;
}

// A character's bitmap from FTC_SBitCache (face 1 Latin, 0 Japanese).
bool Cached(qel_bench::FreeTypeGlyphCache& cache, char16_t code, Coverage* c) {
  const FTC_SBit sbit = cache.Glyph(code < 0x100 ? 1 : 0, code);
  if (sbit == nullptr) return false;
  *c = Coverage{sbit->buffer, sbit->width, sbit->height, sbit->pitch,
                sbit->left,   sbit->top,   sbit->xadvance};
  return true;
}

// FreeType rendering every character again (FT_Load_Char with
// FT_LOAD_RENDER), unhinted as the rasterizer loads its glyphs.
void BM_FreeTypeRunsIntoSurfaces(benchmark::State& state) {
  Fixture& f = Shared();
  const qel_bench::FreeTypeSlotFaces faces(f.slots, kSize);
  const int ascent = static_cast<int>(faces.japanese()->size->metrics.ascender >> 6);
  RunsIntoSurfaces(state, f, ascent, false,
                   [&faces](char16_t code, Coverage* c) { return RenderAgain(faces, code, c); });
}

// A map of the glyphs FreeType rendered once, with the same hinting mode,
// warmed with every glyph first.
void BM_KeptFreeTypeGlyphsRunsIntoSurfaces(benchmark::State& state) {
  Fixture& f = Shared();
  const qel_bench::FreeTypeSlotFaces faces(f.slots, kSize);
  const int ascent = static_cast<int>(faces.japanese()->size->metrics.ascender >> 6);
  qel_bench::KeptGlyphs kept({faces.japanese(), faces.For(u'A')}, FT_LOAD_NO_HINTING);
  const auto glyph = [&kept](char16_t code, Coverage* c) {
    const qel_bench::KeptGlyphs::Glyph* g = kept.Find(code < 0x100 ? 1 : 0, code);
    if (g == nullptr) return false;
    *c = Coverage{g->coverage.data(), g->width, g->rows, g->pitch, g->left, g->top, g->advance};
    return true;
  };
  RunsIntoSurfaces(state, f, ascent, true, glyph);
}

// FreeType's own cache of rendered glyphs (FTC_SBitCache), warmed with every
// glyph first, with the same hinting mode. A round that made FreeType
// allocate rendered a glyph again and fails.
void BM_FreeTypeCacheRunsIntoSurfaces(benchmark::State& state) {
  Fixture& f = Shared();
  const qel_bench::FreeTypeSlotFaces faces(f.slots, kSize);
  const int ascent = static_cast<int>(faces.japanese()->size->metrics.ascender >> 6);
  qel_bench::FreeTypeGlyphCache cache({&f.slots.fonts[0], &f.slots.fonts[1]},
                                      static_cast<unsigned>(kSize), FT_LOAD_NO_HINTING);
  const auto glyph = [&cache](char16_t code, Coverage* c) { return Cached(cache, code, c); };
  for (const auto& run : f.runs) {
    for (char16_t code : run) {
      Coverage c{};
      (void)glyph(code, &c);
    }
  }
  const uint64_t warmed = cache.allocations();
  RunsIntoSurfaces(state, f, ascent, true, glyph);
  if (cache.allocations() != warmed) state.SkipWithError("FTC_SBitCache rendered glyphs again");
}

// Keys are the same glyph's as the glyph table compares them.
bool SameKey(const qel::SysGlyphKey& a, const qel::SysGlyphKey& b) {
  return a.face_number == b.face_number && a.code == b.code && a.size_h == b.size_h &&
         a.size_v == b.size_v && a.pixel_format == b.pixel_format && a.zero == b.zero &&
         a.skew_h == b.skew_h && a.skew_v == b.skew_v && a.embolden == b.embolden;
}

// Which draws of a warm round find their slot of the rasterizer's glyph table
// (383 entries, one slot a key, chosen by the library's hash of the key)
// holding another glyph, so that our side renders them again: one flag a
// character, in drawing order. The table is brought to the state every
// round starts from (two warm rounds), its Latin and Japanese keys read
// from its entries, and one round replayed over a copy of its slots; the
// copy must end as the table stands (the slot a round's last key took).
bool ReplayGlyphTable(Fixture& f, std::vector<uint8_t>* again, std::string* error) {
  DrawAll(f, false);
  DrawAll(f, false);
  const qel::VyrGlyphCache& table = *qel::GetVyrFontSystem().glyph_cache;
  const int32_t slots = table.entry_count();
  std::vector<qel::SysGlyphKey> held(static_cast<size_t>(slots));
  std::vector<bool> used(static_cast<size_t>(slots), false);
  const qel::SysGlyphKey* kinds[2] = {nullptr, nullptr};  // Latin, Japanese
  for (int32_t i = 0; i < slots; ++i) {
    const qel::VyrGlyphCache::Entry& entry = table.entry(i);
    if (entry.stamp == 0) continue;
    held[static_cast<size_t>(i)] = entry.key;
    used[static_cast<size_t>(i)] = true;
    kinds[entry.key.code < 0x100 ? 0 : 1] = &entry.key;
  }
  if (kinds[0] == nullptr || kinds[1] == nullptr) {
    *error = "the glyph table holds no Latin or no Japanese glyph";
    return false;
  }
  std::vector<qel::SysGlyphKey> replay = held;
  std::vector<bool> replay_used = used;
  again->clear();
  for (const auto& run : f.runs) {
    for (const char16_t code : run) {
      qel::SysGlyphKey key = *kinds[code < 0x100 ? 0 : 1];
      key.code = code;
      const auto slot = static_cast<size_t>(qel::SysGlyphKeyHash(key) %
                                            static_cast<uint32_t>(slots));
      again->push_back(replay_used[slot] && SameKey(replay[slot], key) ? 0 : 1);
      replay[slot] = key;
      replay_used[slot] = true;
    }
  }
  for (size_t i = 0; i < held.size(); ++i) {
    if (replay_used[i] != used[i] || (used[i] && !SameKey(replay[i], held[i]))) {
      *error = "the replayed glyph table ends other than the rasterizer's";
      return false;
    }
  }
  return true;
}

// FreeType's own cache doing the same job as our warm side: FTC_SBitCache
// as above, except that every draw our glyph table must render again (see
// ReplayGlyphTable) is rendered again here too, by FT_Load_Char with
// FT_LOAD_RENDER, unhinted.
void BM_FreeTypeCacheSameMissesRunsIntoSurfaces(benchmark::State& state) {
  Fixture& f = Shared();
  std::vector<uint8_t> again;
  std::string error;
  if (!ReplayGlyphTable(f, &again, &error)) return state.SkipWithError(error.c_str());
  const qel_bench::FreeTypeSlotFaces faces(f.slots, kSize);
  const int ascent = static_cast<int>(faces.japanese()->size->metrics.ascender >> 6);
  qel_bench::FreeTypeGlyphCache cache({&f.slots.fonts[0], &f.slots.fonts[1]},
                                      static_cast<unsigned>(kSize), FT_LOAD_NO_HINTING);
  for (const auto& run : f.runs) {
    for (const char16_t code : run) (void)cache.Glyph(code < 0x100 ? 1 : 0, code);
  }
  const uint64_t warmed = cache.allocations();
  // The glyphs are asked for in drawing order, round after round (the warm
  // pass included), so that the draw count names the character.
  size_t draw = 0;
  const auto glyph = [&](char16_t code, Coverage* c) {
    const bool render = again[draw] != 0;
    draw = draw + 1 == again.size() ? 0 : draw + 1;
    return render ? RenderAgain(faces, code, c) : Cached(cache, code, c);
  };
  RunsIntoSurfaces(state, f, ascent, true, glyph);
  if (cache.allocations() != warmed) state.SkipWithError("FTC_SBitCache rendered glyphs again");
  size_t count = 0;
  for (const uint8_t a : again) count += a;
  state.counters["again"] = static_cast<double>(count);
}

}  // namespace

BENCHMARK(BM_VyrDrawGlyphsWarm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VyrDrawGlyphsCold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreeTypeRunsIntoSurfaces)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeptFreeTypeGlyphsRunsIntoSurfaces)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreeTypeCacheRunsIntoSurfaces)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreeTypeCacheSameMissesRunsIntoSurfaces)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
