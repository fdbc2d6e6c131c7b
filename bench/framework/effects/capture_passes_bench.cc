// The screen-to-environment layer's two passes of a frame at 960 x 544 on
// llvmpipe: the capture into the 64 x 64 angular map (lookup, screen read,
// blend with the previous map over four neighbours) and the refraction copy
// of the screen, beside the same two passes in plain GLES 3.2 (the same
// fragment work, separable programs, one framebuffer). Each iteration ends
// with a finish, so the times are the GPU's.
#include <benchmark/benchmark.h>

#include "bench/framework/effects/capture_bench_scene.h"
#include "platform/gpu/gpu_testing.h"

namespace {

using qrt_bench::CaptureScene;

void BM_CapturePassesLayer(benchmark::State& state) {
  CaptureScene& scene = CaptureScene::Get();
  if (!scene.ok) return state.SkipWithError("no GPU context");
  for (auto _ : state) {
    scene.Capture();
    scene.Finish();
  }
}

void BM_CapturePassesPlainGles(benchmark::State& state) {
  if (!CaptureScene::Get().ok) return state.SkipWithError("no GPU context");
  static auto* passes = new qrt_bench::PlainCapturePasses();
  for (auto _ : state) {
    passes->Capture();
    glFinish();
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  platform::ForgetGlStateForTesting();
}

}  // namespace

BENCHMARK(BM_CapturePassesLayer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CapturePassesPlainGles)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
