// Layout and placement of a 2,000-character paragraph of Latin words and
// Japanese at 20 pixels, with word wrap and kinsoku, in a 300-pixel box:
// TextLayout::Render over the text thread's system-font rasterizer (its
// metrics and the glyph cache warm, no rendering), beside what a user would otherwise write: a loop that
// sums FreeType advances (FT_Get_Advance) character by character and breaks
// lines at the last space. Goal: within 2 times the plain loop.
#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/drawobj/slot_font_bench_support.h"
#include "framework/drawobj/font/font_rasterizer.h"
#include "framework/drawobj/font/vyr_font_system.h"
#include "framework/drawobj/text/text_layout.h"
#include "framework/drawobj/text/text_system.h"
#include "framework/runtime/heap/global_heap_testing.h"

namespace {

constexpr int kLength = 2000;
constexpr float kSize = 20.0f;
constexpr float kBoxWidth = 300.0f;

// Latin words of 2 to 9 letters and runs of hiragana with Japanese
// punctuation, alternating, cut to kLength units.
std::u16string MakeParagraph() {
  std::u16string text;
  uint32_t seed = 2024;
  const auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
  };
  while (text.size() < kLength) {
    if (next() % 2 == 0) {
      const int letters = 2 + static_cast<int>(next() % 8);
      for (int i = 0; i < letters; ++i) text.push_back(static_cast<char16_t>(u'a' + next() % 26));
      text.push_back(next() % 6 == 0 ? u',' : u' ');
      if (text.back() == u',') text.push_back(u' ');
    } else {
      const int kana = 4 + static_cast<int>(next() % 12);
      for (int i = 0; i < kana; ++i) text.push_back(static_cast<char16_t>(0x3041 + next() % 0x53));
      text.push_back(next() % 2 == 0 ? u'\u3002' : u'\u3001');
    }
  }
  text.resize(kLength);
  return text;
}

struct Fixture {
  Fixture() : paragraph(MakeParagraph()) {
    // The text thread's rasterizer: the system fonts behind their metrics cache.
    rasterizer.reset(qel::CreateTextRasterizer());
    layout = qel::UniqueForTest<qel::TextLayout>(nullptr, nullptr);
    const float box[2] = {kBoxWidth, 0.0f};
    if (layout->SetVectorProperty(qel::TextLayout::kSize, box) < 0 ||
        layout->SetBoolProperty(13, 1) < 0 ||              // word wrap
        layout->SetBoolProperty(qel::TextLayout::kLastFlag, 1) < 0 ||  // no rendering
        layout->SetRangeFloatStyle(qel::TextStyle::kFontSize, 0, 0, kSize) < 0 ||
        layout->SetString(qel::WString(paragraph.c_str())) < 0) {
      std::abort();
    }
  }
  ~Fixture() {
    layout.reset();
    rasterizer.reset();
  }
  int32_t Pass() {
    layout->SetStateBits(qel::TextLayout::kMarkLayout);
    return layout->Render(rasterizer.get(), nullptr, nullptr);
  }
  qel_bench::SlotFonts slots;
  std::u16string paragraph;
  std::unique_ptr<qel::FontRasterizer> rasterizer;
  std::unique_ptr<qel::TextLayout> layout;
};

Fixture& Shared() {
  static auto* fixture = new Fixture();
  return *fixture;
}

void BM_TextLayoutParagraph(benchmark::State& state) {
  Fixture& f = Shared();
  if (f.Pass() != 0) std::abort();  // the glyph cache warm
  for (auto _ : state) {
    if (f.Pass() != 0) std::abort();
    benchmark::DoNotOptimize(f.layout->lines().size());
  }
  state.counters["lines"] = static_cast<double>(f.layout->lines().size());
  state.SetItemsProcessed(state.iterations() * kLength);
}

// The plain loop: advances summed per character, a line broken at its last
// space (or before the character that does not fit), the line starts kept.
void BM_FreeTypeAdvanceLineBreak(benchmark::State& state) {
  Fixture& f = Shared();
  const qel_bench::FreeTypeSlotFaces faces(f.slots, kSize);
  const auto advance_of = [&faces](char16_t code) {
    FT_Face face = faces.For(code);
    FT_Fixed advance = 0;
    (void)FT_Get_Advance(face, FT_Get_Char_Index(face, code), FT_LOAD_NO_HINTING, &advance);
    return static_cast<float>(advance) / 65536.0f;
  };
  std::vector<float> x(f.paragraph.size() + 1);
  std::vector<size_t> starts;
  for (auto _ : state) {
    starts.assign(1, 0);
    float pen = 0.0f;
    size_t last_space = 0;
    for (size_t i = 0; i < f.paragraph.size(); ++i) {
      const char16_t code = f.paragraph[i];
      const float width = advance_of(code);
      if (pen > 0.0f && pen + width > kBoxWidth) {
        // The characters after the last space move to the new line.
        const size_t start = last_space > starts.back() ? last_space + 1 : i;
        starts.push_back(start);
        pen = 0.0f;
        for (size_t k = start; k < i; ++k) {
          x[k] = pen;
          pen += advance_of(f.paragraph[k]);
        }
      }
      if (code == u' ') last_space = i;
      x[i] = pen;
      pen += width;
    }
    benchmark::DoNotOptimize(starts.data());
    benchmark::DoNotOptimize(x.data());
  }
  state.counters["lines"] = static_cast<double>(starts.size());
  state.SetItemsProcessed(state.iterations() * kLength);
}

}  // namespace

BENCHMARK(BM_TextLayoutParagraph)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FreeTypeAdvanceLineBreak)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
