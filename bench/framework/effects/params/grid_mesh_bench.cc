// GridMesh::Build plus FillVertices (the wave vertex function) of 64 x 64
// and 256 x 256 grids, beside a plain loop that allocates the same two
// blocks and writes the same strip indices and (u, v, 0, 1) vertices in
// place. The ratio is the price of the mesh's GPU memory, checks and
// virtual vertex function.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

#include "framework/effects/params/objects/grid_mesh.h"
#include "bench/framework/effects/params/bench_gpu_context.h"
#include "tests/framework/graphics/fake_gpu_device.h"

namespace qel {
namespace {

void BM_GridBuildAndFill_GridMesh(benchmark::State& state) {
  const auto n = static_cast<uint32_t>(state.range(0));
  test::FakeGpuDevice gpu;
  bench::BenchGpuContext context(state, 64u << 20);
  if (context.Get() == nullptr) return;
  const SharedRef<QglVertexLayout> layout = context.Layout(23);
  const WaveVertexFunction wave;
  for (auto _ : state) {
    GridMesh mesh = GridMesh::Build(n, n, layout, context.Allocator());
    mesh.FillVertices(wave);
    benchmark::DoNotOptimize(mesh.VertexData());
    benchmark::ClobberMemory();
  }
}

void BM_GridBuildAndFill_PlainLoop(benchmark::State& state) {
  const auto n = static_cast<uint32_t>(state.range(0));
  for (auto _ : state) {
    const size_t indices = size_t{n - 1} * 2 * n + 4 * size_t{n - 2};
    auto* index = static_cast<uint16_t*>(std::malloc(indices * 2));
    auto* vertex = static_cast<float*>(std::malloc(size_t{n} * n * 32));
    uint16_t* out = index;
    for (uint32_t r = 0; r + 1 < n; ++r) {
      for (uint32_t i = 0; i < n; ++i) {
        *out++ = static_cast<uint16_t>((r + 1) * n + i);
        *out++ = static_cast<uint16_t>(r * n + i);
      }
      if (r + 2 < n) {
        *out++ = static_cast<uint16_t>(r * n + n - 1);
        for (int k = 0; k < 3; ++k) *out++ = static_cast<uint16_t>((r + 2) * n);
      }
    }
    const float step = 1.0f / static_cast<float>(n - 1);
    float* v = vertex;
    for (uint32_t j = 0; j < n; ++j) {
      for (uint32_t i = 0; i < n; ++i) {
        const float u = static_cast<float>(i) * step;
        const float w = static_cast<float>(j) * step;
        const float p[8] = {u, w, 0, 1, u, w, 0, 1};
        std::memcpy(v, p, sizeof(p));
        v += 8;
      }
    }
    benchmark::DoNotOptimize(index);
    benchmark::DoNotOptimize(vertex);
    benchmark::ClobberMemory();
    std::free(index);
    std::free(vertex);
  }
}

BENCHMARK(BM_GridBuildAndFill_GridMesh)->Arg(64)->Arg(256);
BENCHMARK(BM_GridBuildAndFill_PlainLoop)->Arg(64)->Arg(256);

}  // namespace
}  // namespace qel

BENCHMARK_MAIN();
