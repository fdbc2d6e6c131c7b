// A template of twelve styled planes with layout records, opened from the
// plugin's template cache (resolved once at creation) beside the same
// template built from its elements each time, which is what opening it
// without the cache costs. Goal: the cached open takes 0.7 of the time or
// less. Both remove what they made, outside the timing.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/framework/app/app_bench_setup.h"
#include "framework/app/plugin/plugin.h"
#include "framework/runtime/hash/sha1.h"
#include "framework/widget/base/widget_globals.h"
#include "framework/widget/classes/page/page.h"
#include "tools/container_compiler/cxml_node.h"
#include "tools/container_compiler/cxml_writer.h"

namespace {

using namespace qel;
using namespace qel::app;

constexpr int kPlanes = 12;

std::vector<uint8_t> Container(int32_t fast_open) {
  ::tools::CxmlNode root("resource");
  root.Float("version", 1.0f).String("type", "normal").IdIntOf("id", "template_bench");
  ::tools::CxmlNode& style = root.AddChild("styletable").AddChild("style_plane");
  style.IdIntOf("id", "tint").HashOf("planeobj", "tint_plane");
  style.AddChild("planeobj")
      .HashOf("id", "tint_plane")
      .FloatArray("color", {0.2f, 0.4f, 0.6f, 1.0f});
  ::tools::CxmlNode& item = root.AddChild("templatetable").AddChild("template");
  item.IdIntOf("id", "row").Int("fast_open", fast_open);
  for (int i = 0; i < kPlanes; ++i) {
    ::tools::CxmlNode& plane = item.AddChild("plane");
    plane.IdIntOf("id", bench::Numbered("cell", i)).IdIntRef("style", HashIdFromString("tint"));
    plane.AddChild("layout_hint")
        .FloatArray("size", {40.0f, 20.0f, 0.0f})
        .FloatArray("pos", {static_cast<float>(i * 10), 0.0f, 0.0f});
  }
  root.AddChild("pagetable").AddChild("page").IdIntOf("id", "holder");
  return ::tools::CxmlWriter::Write(root, "RCOF");
}

struct Setup {
  explicit Setup(int32_t fast_open) : image(Container(fast_open)) {
    (void)bench::BenchFramework();
    PluginInitParam param;
    param.name = String(fast_open != 0 ? "cached" : "elements");
    param.containerAddress = image.data();
    param.containerSize = static_cast<uint32_t>(image.size());
    plugin = std::make_unique<Plugin>(param);
    page = plugin->PageOpen(ResourceId("holder"), PageOpenParam());
  }
  // Destroys the widgets the template made under the page and frees them.
  void Clear() {
    std::vector<widget::WidgetBase*> made;
    for (widget::WidgetBase* child = page->first_child_; child != nullptr;
         child = child->next_sibling_) {
      if (child != page->camera() && !child->IsBeingDeleted()) made.push_back(child);
    }
    for (widget::WidgetBase* widget : made) widget->Destroy();
    Framework& framework = bench::BenchFramework();
    for (int i = 0; i < 16 && widget::WidgetGlobals::DeletingCount().load() > 0; ++i) {
      framework.RunOnePass();
    }
  }
  std::vector<uint8_t> image;
  std::unique_ptr<Plugin> plugin;
  widget::Page* page = nullptr;
};

void OpenTemplate(benchmark::State& state, int32_t fast_open) {
  static Setup* const setups[2] = {new Setup(0), new Setup(1)};
  Setup& s = *setups[fast_open];
  const ResourceId id("row");
  for (auto _ : state) {
    benchmark::DoNotOptimize(s.plugin->TemplateOpen(s.page, id, TemplateOpenParam()));
    state.PauseTiming();
    s.Clear();
    state.ResumeTiming();
  }
}

void BM_TemplateOpenCached(benchmark::State& state) { OpenTemplate(state, 1); }
BENCHMARK(BM_TemplateOpenCached);

void BM_TemplateOpenFromElements(benchmark::State& state) { OpenTemplate(state, 0); }
BENCHMARK(BM_TemplateOpenFromElements);

}  // namespace

BENCHMARK_MAIN();
