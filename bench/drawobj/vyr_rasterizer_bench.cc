// 1,000 distinct runs of 12 characters (half Latin, half Japanese) at 20
// pixels drawn by VyrRasterizer::DrawGlyphs into new text surfaces of a text
// surface cache, with the glyph cache warm and cold (flushed before every
// run), beside what a user would otherwise write: FreeType's own
// FT_Load_Char(FT_LOAD_RENDER) per character and a nibble blit of its
// coverage into the same kind of surface from the same cache. Goals: warm
// not slower than the plain loop, cold within 1.5 times its time.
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
#include "framework/drawobj/font/vyr_font_system.h"
#include "framework/drawobj/font/vyr_glyph_cache.h"
#include "framework/drawobj/font/vyr_rasterizer.h"
#include "framework/drawobj/text/hash_text_id.h"
#include "framework/drawobj/text/text_surface_cache.h"
#include "framework/graphics/surface/surface.h"
#include "framework/graphics/surface/surface_clut.h"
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

// The plain loop: the same surfaces from the same cache, each character
// rendered by FreeType and its coverage blitted as nibbles.
void BM_FreeTypeRunsIntoSurfaces(benchmark::State& state) {
  Fixture& f = Shared();
  const qel_bench::FreeTypeSlotFaces faces(f.slots, kSize);
  const int ascent = static_cast<int>(faces.japanese()->size->metrics.ascender >> 6);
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
        FT_Face face = faces.For(code);
        if (FT_Load_Char(face, code, FT_LOAD_RENDER) != 0) continue;
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        const int x0 = pen + face->glyph->bitmap_left;
        const int y0 = ascent - face->glyph->bitmap_top;
        for (unsigned row = 0; row < bitmap.rows; ++row) {
          const int y = y0 + static_cast<int>(row);
          if (y < 0 || y >= static_cast<int>(kHeight)) continue;
          for (unsigned col = 0; col < bitmap.width; ++col) {
            const int x = x0 + static_cast<int>(col);
            if (x < 0 || x >= static_cast<int>(kWidth)) continue;
            const uint8_t nibble = bitmap.buffer[row * bitmap.pitch + col] >> 4;
            uint8_t& byte = pixels[y * pitch + x / 2];
            byte = static_cast<uint8_t>((x & 1) ? (byte & 0x0F) | (nibble << 4)
                                                : (byte & 0xF0) | nibble);
          }
        }
        pen += static_cast<int>(face->glyph->advance.x >> 6);
      }
      surface->Unlock();
      surface->Release();
    }
    f.cache->Clear();
  }
  state.SetItemsProcessed(state.iterations() * kRuns);
}

}  // namespace

BENCHMARK(BM_VyrDrawGlyphsWarm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VyrDrawGlyphsCold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreeTypeRunsIntoSurfaces)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
