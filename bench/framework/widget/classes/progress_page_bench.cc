// The updater's progress page, one frame at a time: a progress bar moving
// with its signal and glow, a busy indicator running, and two buttons, each
// frame through the main loop's steps on the recording GPU device, in
// microseconds of CPU. Goal: at most 0.1 ms a frame for these widgets'
// work (the harness's own steps included).
//
// And queued progress values from four threads at once under the bar's one
// global lock, beside what a user would write: a float and a flag stored
// under a std::mutex. Goal: within 1.5x of the reference.
#include <benchmark/benchmark.h>

#include <mutex>

#include "bench/framework/widget/classes/harness_frames.h"
#include "framework/graphics/surface/display_surface.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/classes/busy_indicator/busyindicator.h"
#include "framework/widget/classes/button/button.h"
#include "framework/widget/classes/progress_bar/progressbar.h"
#include "tests/framework/widget/widget_test_support.h"
#include "tests/support/widget/frame_harness.h"

namespace {

using namespace qel::widget;
using qel::Vector4;

void BM_ProgressPageFrame(benchmark::State& state) {
  qel::DisplaySurface::SetContentReady(true);
  qel::widget::testing::FrameHarness harness;
  Environment& environment = harness.environment();
  auto* page = qel::NewForTest<qel::widget::testing::FakePage>(&environment);
  (void)environment.AddRootWidget(page, 0, nullptr);
  auto* bar = qel::NewForTest<Progressbar>(page, 0);
  (void)bar->SetSize(Vector4(600, 24, 0, 0));
  bar->CreateSignal();
  bar->CreateGlow();
  bar->glow_on_ = 1;
  bar->SetSignalAnim(true);
  (void)bar->SetMax(1000.0f);
  auto* busy = qel::NewForTest<Busyindicator>(page, 0);
  (void)busy->SetSize(Vector4(60, 60, 0, 0));
  busy->Start();
  for (int i = 0; i < 2; ++i) {
    auto* button = qel::NewForTest<Button>(page, 0);
    (void)button->SetSize(Vector4(200, 50, 0, 0));
    button->SetHighlightPart(kButtonPartGlow);
  }
  qel::widget::testing::TimeHarnessFrames(state, harness, [bar](int frame) {
    // The page sets the value every 100 ms.
    if (frame % 6 == 0) (void)bar->SetValue(1, 0, static_cast<float>((frame * 3) % 1001));
  });
  qel::DisplaySurface::SetContentReady(false);
}
BENCHMARK(BM_ProgressPageFrame)->Unit(benchmark::kMicrosecond);

Progressbar* g_bar = nullptr;

void BM_ProgressSetValueAsync(benchmark::State& state) {
  if (state.thread_index() == 0) g_bar = qel::NewForTest<Progressbar>(nullptr, 0);
  // Every thread waits for the bar at the start barrier of the loop.
  float v = static_cast<float>(state.thread_index());
  for (auto _ : state) {
    benchmark::DoNotOptimize(g_bar->SetValueAsync(1, 0, v));
    v += 1.0f;
  }
  if (state.thread_index() == 0) {
    delete g_bar;
    g_bar = nullptr;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ProgressSetValueAsync)->Threads(4)->UseRealTime();

struct MutexStore {
  std::mutex lock;
  float value = -1.0f;
  uint8_t animate = 0;
};
MutexStore g_store;

void BM_MutexGuardedStore(benchmark::State& state) {
  float v = static_cast<float>(state.thread_index());
  for (auto _ : state) {
    {
      std::lock_guard<std::mutex> hold(g_store.lock);
      g_store.value = v;
      g_store.animate = 1;
    }
    benchmark::DoNotOptimize(g_store.value);
    v += 1.0f;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MutexGuardedStore)->Threads(4)->UseRealTime();

}  // namespace
BENCHMARK_MAIN();
