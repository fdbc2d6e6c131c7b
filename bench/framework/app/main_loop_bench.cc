// An idle pass of the framework's main loop over a page of 40 styled
// planes, beside the same environment steps (timers, jobs, environment
// update, input, widgets, drawing, effects, timing, frame start) called in a
// bare loop, which is what a program that drives the environment itself
// would run. Goal: the loop's pass within 1.1x of the bare steps.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/framework/app/app_bench_setup.h"
#include "framework/app/plugin/plugin.h"
#include "framework/runtime/hash/sha1.h"
#include "framework/runtime/job/job_queue.h"
#include "framework/runtime/sync/global_locks.h"
#include "framework/runtime/timer/timer_list.h"
#include "framework/widget/classes/page/page.h"
#include "framework/widget/environment/environment.h"
#include "framework/widget/screen/ui_system.h"
#include "tools/container_compiler/cxml_node.h"
#include "tools/container_compiler/cxml_writer.h"

namespace {

using namespace qel;
using namespace qel::app;

constexpr int kWidgets = 40;

std::vector<uint8_t> Container() {
  ::tools::CxmlNode root("resource");
  root.Float("version", 1.0f).String("type", "normal").IdIntOf("id", "loop_bench");
  ::tools::CxmlNode& style = root.AddChild("styletable").AddChild("style_plane");
  style.IdIntOf("id", "_common_default_style_plane").HashOf("planeobj", "p");
  style.AddChild("planeobj").HashOf("id", "p").FloatArray("color", {0.5f, 0.5f, 0.5f, 1.0f});
  ::tools::CxmlNode& page = root.AddChild("pagetable").AddChild("page");
  page.IdIntOf("id", "forty");
  for (int i = 0; i < kWidgets; ++i) {
    page.AddChild("plane")
        .IdIntOf("id", bench::Numbered("w", i))
        .AddChild("layout_hint")
        .FloatArray("size", {20.0f, 20.0f, 0.0f})
        .FloatArray("pos", {static_cast<float>(i * 20 - 400), 0.0f, 0.0f});
  }
  return ::tools::CxmlWriter::Write(root, "RCOF");
}

struct Setup {
  Setup() : image(Container()) {
    Framework& framework = bench::BenchFramework();
    PluginInitParam param;
    param.name = String("loop");
    param.containerAddress = image.data();
    param.containerSize = static_cast<uint32_t>(image.size());
    plugin = std::make_unique<Plugin>(param);
    page = plugin->PageOpen(ResourceId("forty"), PageOpenParam());
    // Let the page attach and settle before anything is timed.
    for (int i = 0; i < 10; ++i) framework.RunOnePass();
  }
  std::vector<uint8_t> image;
  std::unique_ptr<Plugin> plugin;
  widget::Page* page = nullptr;
};

Setup& Get() {
  static Setup* const setup = new Setup();
  return *setup;
}

void BM_MainLoopIdlePass(benchmark::State& state) {
  Setup& s = Get();
  Framework& framework = bench::BenchFramework();
  for (auto _ : state) framework.RunOnePass();
  benchmark::DoNotOptimize(s.page);
}
BENCHMARK(BM_MainLoopIdlePass);

void BM_BareEnvironmentSteps(benchmark::State& state) {
  Setup& s = Get();
  widget::Environment* environment = bench::BenchFramework().GetEnvironment();
  for (auto _ : state) {
    TimerList::Get()->Update();
    JobQueue::UpdateAll();
    environment->Update();
    widget::UiSystemProcessInput();
    environment->UpdateDisplayMode();
    environment->DispatchInput();
    environment->UpdateWidgets();
    environment->Render();
    environment->UpdateEffects();
    MainThreadLock().Unlock();
    benchmark::DoNotOptimize(environment->UpdateTiming());
    MainThreadLock().Lock();
    environment->BeginFrame();
  }
  benchmark::DoNotOptimize(s.page);
}
BENCHMARK(BM_BareEnvironmentSteps);

}  // namespace

BENCHMARK_MAIN();
