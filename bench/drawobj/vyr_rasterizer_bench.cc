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

#include "framework/drawobj/font/vyr_font_system.h"
#include "framework/drawobj/font/vyr_glyph_cache.h"
#include "framework/drawobj/font/vyr_rasterizer.h"
#include "framework/drawobj/text/hash_text_id.h"
#include "framework/drawobj/text/text_surface_cache.h"
#include "framework/graphics/surface/surface.h"
#include "framework/graphics/surface/surface_clut.h"

namespace {

constexpr int kRuns = 1000;
constexpr int kRunLength = 12;
constexpr uint32_t kWidth = 12 * 22;
constexpr uint32_t kHeight = 30;
constexpr uint32_t kPoolBytes = 16u << 20;
constexpr float kSize = 20.0f;

std::string ReadFont(const char* name) {
  std::ifstream in(std::string(QRT_BENCH_SLOT_FONTS) + "/" + name, std::ios::binary);
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (data.empty()) {
    std::fprintf(stderr, "no font %s in %s\n", name, QRT_BENCH_SLOT_FONTS);
    std::abort();
  }
  return data;
}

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
  Fixture()
      : fonts{ReadFont("slot0.otf"), ReadFont("slot1.otf"), ReadFont("slot2.otf"),
              ReadFont("slot3.ttf")},
        pool(kPoolBytes),
        runs(MakeRuns()) {
    qel::VyrFontSystemParams params{};
    params.language = 1;
    for (int k = 0; k < qel::kVyrSlotCount; ++k) {
      params.memory_fonts[k] = {fonts[k].data(), static_cast<uint32_t>(fonts[k].size())};
    }
    if (qel::VyrFontSystemInit(params) < 0) std::abort();
    cache =
        std::make_unique<qel::TextSurfaceCache>(pool.data(), kPoolBytes, "TovQelTextSurfaceCache");
    style = qel::SharedRef<qel::TextStyle>::Adopt(new qel::TextStyle());
    (void)style->SetFloat(qel::TextStyle::kFontSize, kSize);
    rasterizer = std::make_unique<qel::VyrRasterizer>();
    (void)rasterizer->SetStyle(style);
    for (const auto& run : runs) keys.push_back(qel::HashTextId(run.data(), kRunLength));
  }
  ~Fixture() {
    rasterizer.reset();
    cache.reset();
    (void)qel::VyrFontSystemTerm();
  }
  std::string fonts[qel::kVyrSlotCount];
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
  FT_Library library = nullptr;
  FT_Face faces[2] = {};
  if (FT_Init_FreeType(&library) != 0) std::abort();
  for (int k = 0; k < 2; ++k) {
    if (FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(f.fonts[k].data()),
                           static_cast<FT_Long>(f.fonts[k].size()), 0, &faces[k]) != 0 ||
        FT_Set_Pixel_Sizes(faces[k], 0, static_cast<FT_UInt>(kSize)) != 0) {
      std::abort();
    }
  }
  const int ascent = static_cast<int>(faces[0]->size->metrics.ascender >> 6);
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
        FT_Face face = code < 0x100 ? faces[1] : faces[0];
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
  for (FT_Face face : faces) FT_Done_Face(face);
  FT_Done_FreeType(library);
}

}  // namespace

BENCHMARK(BM_VyrDrawGlyphsWarm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VyrDrawGlyphsCold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreeTypeRunsIntoSurfaces)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
