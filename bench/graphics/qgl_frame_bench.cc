// A frame of N textured, alpha-blended quads into a 960 x 544 render-target
// surface through the Qgl layer on llvmpipe, beside the same frame in plain
// GLES 3.2 (gles_frame_harness.h).
#include <benchmark/benchmark.h>

#include "tests/framework/graphics/gles_frame_harness.h"

namespace {

using qel::test::GlesFrameHarness;

void BM_QglFrame(benchmark::State& state) {
  GlesFrameHarness& h = GlesFrameHarness::Get();
  if (!h.ok()) return state.SkipWithError("no GPU context");
  const int draws = static_cast<int>(state.range(0));
  for (auto _ : state) {
    h.BeginQgl();
    for (int i = 0; i < draws; ++i) h.QglDraw(i);
    h.EndQgl();
  }
}

void BM_PlainGlesFrame(benchmark::State& state) {
  GlesFrameHarness& h = GlesFrameHarness::Get();
  if (!h.ok()) return state.SkipWithError("no GPU context");
  const int draws = static_cast<int>(state.range(0));
  for (auto _ : state) h.PlainFrame(draws);
}

}  // namespace

BENCHMARK(BM_PlainGlesFrame)->Arg(1)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QglFrame)->Arg(1)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
