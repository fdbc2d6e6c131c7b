// The rich text over 200 KB of markup (headings, paragraphs with bold and
// coloured runs, lists, tables and images):
// - markup to nodes: the rich text's reader and tag handlers beside what a
//   user would otherwise pick, libxml2's HTML parser (htmlReadMemory, then
//   freeing its tree) on the same text. Goal: at least as fast.
// - the layout of that document one frame step at a time, with a measuring
//   text that answers at once (the text thread's own work is not ours).
//   Goal: at most 1 ms of CPU per frame ("ms_per_frame").
// - scrolling the laid-out document for 600 frames, item widgets made and
//   destroyed as the band moves. Goal: at most 0.2 ms per frame.
#include <benchmark/benchmark.h>

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>

#include <chrono>
#include <ctime>
#include <string>

#include "framework/widget/web/rich_text/rich_text.h"
#include "framework/widget/web/rich_text/rich_text_parser.h"
#include "framework/widget/web/rich_text/rich_text_reader.h"
#include "tests/framework/widget/web/rich_text/fake_rich_text_measurer.h"

namespace {

using qel::Vector4;
using qel::widget::RichText;
using qel::widget::RichTextParser;

constexpr size_t kBytes = 200 * 1024;

std::string MakeMarkup() {
  std::string text = "<html><head><b>title</b></head><body>";
  uint32_t seed = 53;
  const auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
  };
  const auto words = [&](int count) {
    std::string out;
    for (int w = 0; w < count; ++w) {
      const int letters = 2 + static_cast<int>(next() % 8);
      for (int i = 0; i < letters; ++i) out.push_back(static_cast<char>('a' + next() % 26));
      out.push_back(' ');
    }
    return out;
  };
  for (int section = 0; text.size() < kBytes; ++section) {
    text += "<h2>Section " + std::to_string(section) + "</h2>";
    text += "<p>" + words(20) + "<b>" + words(3) + "</b>" + words(10) +
            "<font color=\"#C00000\" size=4>" + words(4) + "</font>" + words(15) +
            "&amp; &lt;more&gt;</p>";
    text += "<ul><li>" + words(5) + "</li><li>" + words(6) + "</li></ul>";
    text += "<table><tr><td width=30%>" + words(3) + "</td><td>" + words(8) +
            "</td></tr><tr><td>" + words(2) + "</td><td>" + words(4) + "</td></tr></table>";
    text += "<center><img src=\"image" + std::to_string(section) + ".png\" width=64 height=48></center>";
    text += "<p>" + words(30) + "</p>";
  }
  text += "</body></html>";
  return text;
}

const std::string& Markup() {
  static const std::string markup = MakeMarkup();
  return markup;
}

void BM_RichTextMarkupToNodes(benchmark::State& state) {
  const std::string& markup = Markup();
  uint32_t nodes = 0;
  for (auto _ : state) {
    RichTextParser parser(544.0f, 400.0f);
    qel::widget::ReadRichTextMarkupUtf8(markup.data(), markup.size(), &parser);
    nodes = parser.nodes().Count();
    benchmark::DoNotOptimize(nodes);
  }
  state.counters["nodes"] = nodes;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * markup.size()));
}
BENCHMARK(BM_RichTextMarkupToNodes)->Unit(benchmark::kMillisecond);

void BM_LibXml2HtmlReadMemory(benchmark::State& state) {
  const std::string& markup = Markup();
  for (auto _ : state) {
    htmlDocPtr doc = htmlReadMemory(markup.data(), static_cast<int>(markup.size()), nullptr,
                                    "UTF-8", HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                                                 HTML_PARSE_NONET);
    benchmark::DoNotOptimize(doc);
    xmlFreeDoc(doc);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * markup.size()));
}
BENCHMARK(BM_LibXml2HtmlReadMemory)->Unit(benchmark::kMillisecond);

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A view on no page, fed the document, its images' sizes known.
struct LaidOutView {
  explicit LaidOutView(qel::widget::testing::FakeRichTextMeasurerFactory* measurers) {
    (void)view.SetSize(Vector4(544.0f, 400.0f, 0.0f, 0.0f));
    view.SetMeasurerFactory(measurers);
    view.SetMarkupUtf8(Markup().data(), Markup().size());
    for (size_t i = 0; i < view.images().size(); ++i) {
      (void)view.SetImageSize(static_cast<int32_t>(i), 64.0f, 48.0f);
    }
  }
  // Frames until the layout is done; answers their number.
  int Run() {
    int frames = 0;
    while (!view.layout_finished() && frames < 1000000) {
      view.UpdateDrawObjs();
      ++frames;
    }
    return frames;
  }
  RichText view{nullptr, 0};
};

void BM_RichTextLayoutFrames(benchmark::State& state) {
  double cpu = 0.0;
  int64_t frames = 0;
  float height = 0.0f;
  for (auto _ : state) {
    state.PauseTiming();
    qel::widget::testing::FakeRichTextMeasurerFactory measurers;
    auto laid = std::make_unique<LaidOutView>(&measurers);
    state.ResumeTiming();
    const double start = CpuSeconds();
    frames += laid->Run();
    cpu += CpuSeconds() - start;
    height = laid->view.content_height();
    state.PauseTiming();
    laid.reset();
    state.ResumeTiming();
  }
  state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
  state.counters["ms_per_frame"] = frames > 0 ? cpu * 1000.0 / static_cast<double>(frames) : 0.0;
  state.counters["content_height"] = height;
}
BENCHMARK(BM_RichTextLayoutFrames)->Unit(benchmark::kMillisecond);

void BM_RichTextScroll600Frames(benchmark::State& state) {
  qel::widget::testing::FakeRichTextMeasurerFactory measurers;
  LaidOutView laid(&measurers);
  (void)laid.Run();
  RichText& view = laid.view;
  const float end = view.content_height() - 400.0f;
  double cpu = 0.0;
  int64_t frames = 0;
  for (auto _ : state) {
    const double start = CpuSeconds();
    // 600 frames of a scroll down the document and back, 24 units a frame.
    float s = 0.0f;
    float step = 24.0f;
    for (int f = 0; f < 600; ++f) {
      s += step;
      if (s > end || s < 0.0f) {
        step = -step;
        s += 2.0f * step;
      }
      view.SetScrollOffset(s);
      view.UpdateDrawObjs();
      (void)view.CountDownDeletion();  // the widgets that left the band go
    }
    cpu += CpuSeconds() - start;
    frames += 600;
    benchmark::DoNotOptimize(view.scroll_offset());
  }
  state.counters["ms_per_frame"] = frames > 0 ? cpu * 1000.0 / static_cast<double>(frames) : 0.0;
  state.counters["items"] = view.ItemCount();
}
BENCHMARK(BM_RichTextScroll600Frames)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
