// Reading the layout records of a 500-widget page from its resource
// document, in microseconds: each widget's "layout_hint" element (position,
// size, rotation, alpha and the four mode triples) converted into its
// record through the record's parameter list, beside the plain form a user
// would write: the same eight attributes read with CxmlElement's typed
// getters into a struct. Goal: within 2x of the reference.
//
// And the whole step of the page builder: every element converted and the
// record applied to its widget (position, size, rotation, alpha and modes
// set on the widget), for scale.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "framework/resource/cxml/cxml_document.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/runtime/timer/frame_timer.h"
#include "framework/widget/base/widget_base.h"
#include "framework/widget/records/layout_hint.h"
#include "tools/container_compiler/cxml_writer.h"

namespace {

using namespace qel;
using namespace qel::widget;

constexpr int kRecords = 500;

struct Page {
  Page() {
    tools::CxmlNode root("page");
    for (int i = 0; i < kRecords; ++i) {
      const float f = static_cast<float>(i);
      root.AddChild("layout_hint")
          .FloatArray("pos", {f, 2.0f * f, 0.0f})
          .FloatArray("size", {100.0f, 40.0f, 0.0f})
          .FloatArray("rot", {0.0f, 0.01f * f, 0.0f})
          .Float("alpha", 0.5f)
          .IntArray("align", {1, 2, 0})
          .IntArray("adjust", {0, 0, 0})
          .IntArray("origin", {1, 1, 0})
          .IntArray("anchor", {4, 4, 4});
    }
    image = tools::CxmlWriter::Write(root);
    (void)document.LoadFromMemory(image.data(), image.size(), false);
    for (CxmlElement e = document.GetRootElement().GetFirstChild(); !e.IsEmpty();
         e = e.GetNextSibling()) {
      elements.push_back(e);
    }
    for (int i = 0; i < kRecords; ++i) {
      widgets.push_back(qel::UniqueForTest<WidgetBase>());
      hints.push_back(qel::UniqueForTest<LayoutHint>());
      (void)hints.back()->BindWidget(widgets.back().get());
      (void)hints.back()->BuildParamList(kParamListRebuild);
    }
  }
  ~Page() {
    for (auto& hint : hints) (void)hint->BindWidget(nullptr);
  }
  std::vector<uint8_t> image;
  CxmlDocument document;
  std::vector<CxmlElement> elements;
  std::vector<std::unique_ptr<WidgetBase>> widgets;
  std::vector<std::unique_ptr<LayoutHint>> hints;
};

Page& ThePage() {
  static Page* page = new Page();
  return *page;
}

void BM_ReadRecords(benchmark::State& state) {
  Page& page = ThePage();
  for (auto _ : state) {
    for (int i = 0; i < kRecords; ++i) (void)page.hints[i]->ApplyElement(page.elements[i]);
    benchmark::DoNotOptimize(page.hints.back()->pos_);
  }
}
BENCHMARK(BM_ReadRecords)->Unit(benchmark::kMicrosecond);

struct PlainLayout {
  float pos[3] = {};
  float size[3] = {};
  float rot[3] = {};
  float alpha = 1.0f;
  int32_t modes[4][3] = {};
};

void ReadFloats(const CxmlElement& e, const char* name, float* out) {
  const float* values = nullptr;
  uint32_t count = 0;
  if (e.GetFloatArrayAttribute(name, &values, &count) != 0) return;
  for (uint32_t i = 0; i < 3 && i < count; ++i) out[i] = values[i];
}

void ReadInts(const CxmlElement& e, const char* name, int32_t* out) {
  const int32_t* values = nullptr;
  uint32_t count = 0;
  if (e.GetIntArrayAttribute(name, &values, &count) != 0) return;
  for (uint32_t i = 0; i < 3; ++i) out[i] = i < count ? values[i] : 0;
}

void BM_ReferenceTypedGetters(benchmark::State& state) {
  Page& page = ThePage();
  std::vector<PlainLayout> layouts(kRecords);
  for (auto _ : state) {
    for (int i = 0; i < kRecords; ++i) {
      const CxmlElement& e = page.elements[i];
      PlainLayout& l = layouts[i];
      ReadFloats(e, "pos", l.pos);
      ReadFloats(e, "size", l.size);
      ReadFloats(e, "rot", l.rot);
      (void)e.GetFloatAttribute("alpha", &l.alpha);
      ReadInts(e, "align", l.modes[0]);
      ReadInts(e, "adjust", l.modes[1]);
      ReadInts(e, "origin", l.modes[2]);
      ReadInts(e, "anchor", l.modes[3]);
    }
    benchmark::DoNotOptimize(layouts.back());
  }
}
BENCHMARK(BM_ReferenceTypedGetters)->Unit(benchmark::kMicrosecond);

void BM_ReadAndApplyRecords(benchmark::State& state) {
  Page& page = ThePage();
  FrameTimer::SetFrameStepForTesting(1.0f);
  for (auto _ : state) {
    for (int i = 0; i < kRecords; ++i) {
      (void)page.hints[i]->ApplyElement(page.elements[i]);
      (void)page.hints[i]->ApplyToWidget();
    }
    benchmark::DoNotOptimize(page.widgets.back()->position_);
  }
}
BENCHMARK(BM_ReadAndApplyRecords)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
