// One keystroke in a text box holding 10,000 characters of Latin words at
// 20 pixels, word-wrapped in a 300-pixel box: the character in the middle
// is replaced (TextBox::ReplaceText with the box's limit check), the text
// is laid out again as the text thread would (TextLayout::Render over the
// system-font rasterizer, glyph cache warm, no rendering) and the caret
// moves after it and is followed (TextBox::SetCaretPos). Beside it what a
// user would otherwise pick: Pango relaying out the same text after the
// same change, with the same font (the Latin slot font, given to
// fontconfig as the only font) and width. Goal: at most 1x Pango.
#include <benchmark/benchmark.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangofc-fontmap.h>
#include <pango/pangoft2.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "bench/drawobj/slot_font_bench_support.h"
#include "framework/drawobj/font/font_rasterizer.h"
#include "framework/drawobj/text/text_layout.h"
#include "framework/drawobj/text/text_obj.h"
#include "framework/drawobj/text/text_queue.h"
#include "framework/drawobj/text/text_style.h"
#include "framework/drawobj/text/text_system.h"
#include "framework/drawobj/text/text_system_testing.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/web/text_box/text_box.h"

namespace {

constexpr int kLength = 10000;
constexpr float kSize = 20.0f;
constexpr float kBoxWidth = 300.0f;
constexpr uint32_t kMiddle = kLength / 2;

// Latin words of 2 to 9 letters, a comma now and then, cut to kLength.
std::u16string MakeText() {
  std::u16string text;
  uint32_t seed = 38;
  const auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
  };
  while (text.size() < kLength) {
    const int letters = 2 + static_cast<int>(next() % 8);
    for (int i = 0; i < letters; ++i) text.push_back(static_cast<char16_t>(u'a' + next() % 26));
    if (next() % 7 == 0) text.push_back(u',');
    text.push_back(u' ');
  }
  text.resize(kLength);
  return text;
}

struct BoxFixture {
  BoxFixture() {
    qel::SetTextQueueForTesting(&queue);
    rasterizer.reset(qel::CreateTextRasterizer());
    box = qel::UniqueForTest<qel::widget::TextBox>(nullptr, 0);
    box->SetMaxLength(0);
    if (box->SetSize(qel::Vector4(kBoxWidth, 200.0f, 0.0f, 0.0f)) < 0 ||
        box->SetAttributeFlag(13, true) < 0 ||  // word wrap
        box->SetAttributeFlag(qel::TextLayout::kLastFlag, true) < 0 ||  // no rendering
        box->SetAttribute3(qel::TextStyle::kFontSize, 0, 0, kSize) < 0 ||
        box->SetString(MakeText().c_str()) < 0) {
      std::abort();
    }
    if (box->SetCaretVisible(true) < 0) std::abort();
    LayOut();
  }
  ~BoxFixture() {
    box.reset();
    while (queue.count() > 0) {
      qel::SharedRef<qel::TextLayout> layout;
      (void)queue.Pop(&layout);
    }
    qel::SetTextQueueForTesting(nullptr);
    rasterizer.reset();
  }
  // What the text thread does with the queued layout, then the frame's
  // adoption of its size.
  void LayOut() {
    qel::TextObj* object = box->text_obj();
    if (object->layout()->Render(rasterizer.get(), nullptr, nullptr) < 0) std::abort();
    object->Validate();
  }
  int32_t Keystroke(char16_t c) {
    const char16_t one[2] = {c, 0};
    if (box->ReplaceText(kMiddle, 1, qel::WString(one)) < 0) return -1;
    LayOut();
    return box->SetCaretPos(kMiddle + 1);
  }

  qel_bench::SlotFonts slots;
  qel::TextQueue queue;
  std::unique_ptr<qel::FontRasterizer> rasterizer;
  std::unique_ptr<qel::widget::TextBox> box;
};

void BM_TextBoxKeystroke(benchmark::State& state) {
  BoxFixture f;
  char16_t c = u'a';
  for (auto _ : state) {
    if (f.Keystroke(c) < 0) std::abort();
    c = c == u'z' ? u'a' : static_cast<char16_t>(c + 1);
  }
  uint32_t lines = 0;
  (void)f.box->GetLayoutInfo(&lines);
  state.counters["lines"] = static_cast<double>(lines);
}

void BM_PangoRelayout(benchmark::State& state) {
  qel_bench::SlotFonts slots;
  const std::string font = std::string(QRT_BENCH_SLOT_FONTS) + "/slot1.otf";
  FcConfig* config = FcConfigCreate();
  if (config == nullptr ||
      !FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(font.c_str()))) {
    std::abort();
  }
  // The family fontconfig read from the file.
  FcFontSet* set = FcConfigGetFonts(config, FcSetApplication);
  FcChar8* family = nullptr;
  if (set == nullptr || set->nfont < 1 ||
      FcPatternGetString(set->fonts[0], FC_FAMILY, 0, &family) != FcResultMatch) {
    std::abort();
  }
  PangoFontMap* map = pango_ft2_font_map_new();
  pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map), config);
  PangoContext* context = pango_font_map_create_context(map);
  PangoFontDescription* description = pango_font_description_new();
  pango_font_description_set_family(description, reinterpret_cast<const char*>(family));
  pango_font_description_set_absolute_size(description, kSize * PANGO_SCALE);
  PangoLayout* layout = pango_layout_new(context);
  pango_layout_set_font_description(layout, description);
  pango_layout_set_width(layout, static_cast<int>(kBoxWidth * PANGO_SCALE));
  pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  const std::u16string text16 = MakeText();
  std::string text(text16.begin(), text16.end());  // ASCII
  pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
  PangoRectangle ink;
  PangoRectangle logical;
  pango_layout_get_pixel_extents(layout, &ink, &logical);
  char c = 'a';
  for (auto _ : state) {
    text[kMiddle] = c;
    pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    int line = 0;
    int x = 0;
    pango_layout_index_to_line_x(layout, static_cast<int>(kMiddle + 1), 0, &line, &x);
    benchmark::DoNotOptimize(line);
    c = c == 'z' ? 'a' : static_cast<char>(c + 1);
  }
  state.counters["lines"] = static_cast<double>(pango_layout_get_line_count(layout));
  g_object_unref(layout);
  pango_font_description_free(description);
  g_object_unref(context);
  g_object_unref(map);
  FcConfigDestroy(config);
}

BENCHMARK(BM_TextBoxKeystroke)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PangoRelayout)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
