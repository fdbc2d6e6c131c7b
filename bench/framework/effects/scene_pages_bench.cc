// Two pages' scene passes at 960 x 544 on llvmpipe: each page queues half of
// N textured, alpha-blended quads into its "Scene" pass (orders 300 and
// 301) as render calls; the schedule's frame start and the two requests,
// the later page's first, draw them. Beside it, the same N draws in plain
// GLES 3.2. Both frames end with a finish and a read-back
// (gles_frame_harness.h). The ratio is the price of the schedule and the
// Qgl layer together; it must stay far inside a 16.7 ms frame.
#include <benchmark/benchmark.h>

#include "framework/drawobj/pass/render_call.h"
#include "framework/effects/scene/effect_scene_lists.h"
#include "tests/framework/graphics/gles_frame_harness.h"

namespace qel {
namespace {

using test::GlesFrameHarness;
using DrawCall = RenderCall<GlesFrameHarness, void (GlesFrameHarness::*)(int), int>;

void BM_ScenePages_Schedule(benchmark::State& state) {
  GlesFrameHarness& h = GlesFrameHarness::Get();
  if (!h.ok()) return state.SkipWithError("no GPU context");
  const int draws = static_cast<int>(state.range(0));
  EffectSceneLists lists;
  RenderState* pages[2] = {lists.CreateState(String("Scene"), 300, 0),
                           lists.CreateState(String("Scene"), 301, 0)};
  for (auto _ : state) {
    for (int i = 0; i < draws; ++i) {
      (void)pages[i % 2]->QueueCall<DrawCall>(0, static_cast<uint32_t>(i),
                                              &GlesFrameHarness::QglDraw, &h, i);
    }
    h.BeginQgl();
    lists.BeginFrame();
    lists.Render(pages[1]);
    lists.Render(pages[0]);
    lists.EndFrame();
    h.EndQgl();
  }
}

void BM_ScenePages_PlainGles(benchmark::State& state) {
  GlesFrameHarness& h = GlesFrameHarness::Get();
  if (!h.ok()) return state.SkipWithError("no GPU context");
  const int draws = static_cast<int>(state.range(0));
  for (auto _ : state) h.PlainFrame(draws);
}

BENCHMARK(BM_ScenePages_PlainGles)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScenePages_Schedule)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qel

BENCHMARK_MAIN();
