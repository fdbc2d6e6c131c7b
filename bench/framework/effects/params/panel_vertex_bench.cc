// Filling the panel pieces (a 9 x 6 corner, an 8 x 6 edge, the 8 x 8 top)
// through the panel vertex functions, and the
// bubble meshes (32 x 19, 48 x 48) through BubbleProfileVertexFunction,
// each beside a plain loop that writes the same values with the arithmetic
// inline. The ratio is the price of the virtual vertex functions, the
// per-lane half packing and the profile's end rules.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "framework/effects/params/objects/panel_vertex_functions.h"

namespace qel {
namespace {

// The pieces by the third argument: 0 corner 0, 1 edge 0, 2 the top. The
// vertices go where GridMesh::FillVertices puts them, in the same order
// (rows outer, u = i / (columns - 1)), into a plain block: the recording
// GPU device's bookkeeping of the mesh's write notice is not measured.
void BM_PanelFill_VertexFunctions(benchmark::State& state) {
  const auto columns = static_cast<uint32_t>(state.range(0));
  const auto rows = static_cast<uint32_t>(state.range(1));
  const int64_t piece = state.range(2);
  std::vector<uint16_t> out(size_t{columns} * rows * 8);
  const PanelBorderVertexFunction corner = MakePanelBorderFunction(kPanelCornerPieces[0]);
  const PanelBorderVertexFunction edge = MakePanelBorderFunction(kPanelEdgePieces[0]);
  const PanelTopVertexFunction top;
  const HalfVertexFunction* function = piece == 0   ? static_cast<const HalfVertexFunction*>(&corner)
                                       : piece == 1 ? static_cast<const HalfVertexFunction*>(&edge)
                                                    : &top;
  benchmark::DoNotOptimize(function);
  const float su = 1.0f / static_cast<float>(columns - 1);
  const float sv = 1.0f / static_cast<float>(rows - 1);
  for (auto _ : state) {
    uint16_t* o = out.data();
    for (uint32_t j = 0; j < rows; ++j) {
      for (uint32_t i = 0; i < columns; ++i) {
        function->Compute(static_cast<float>(i) * su, static_cast<float>(j) * sv, o);
        o += 8;
      }
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
}

inline uint16_t Half(float value) {
  uint32_t b;
  std::memcpy(&b, &value, 4);
  if (b == 0) return 0;
  int32_t e = static_cast<int32_t>((b >> 23) & 0xFF) - 112;
  if (e < 0) return 0;
  if (e > 31) e = 31;
  return static_cast<uint16_t>((b >> 31) << 15 | static_cast<uint32_t>(e) << 10 | ((b >> 13) & 0x3FF));
}

void BM_PanelFill_PlainLoop(benchmark::State& state) {
  const auto columns = static_cast<uint32_t>(state.range(0));
  const auto rows = static_cast<uint32_t>(state.range(1));
  const int64_t piece = state.range(2);
  std::vector<uint16_t> out(size_t{columns} * rows * 8);
  // Corner 0 sits at (1, 1) sweeping 0 .. pi/2; edge 0 runs (1, 1) to
  // (-1, 1) facing pi/2.
  const float ax = 1, ay = 1, bx = piece == 1 ? -1.0f : 1.0f, by = 1;
  const float from = piece == 1 ? 1.0f : 0.0f, to = 1;
  const float su = 1.0f / static_cast<float>(columns - 1);
  const float sv = 1.0f / static_cast<float>(rows - 1);
  for (auto _ : state) {
    uint16_t* o = out.data();
    for (uint32_t j = 0; j < rows; ++j) {
      const float v = static_cast<float>(j) * sv;
      for (uint32_t i = 0; i < columns; ++i) {
        const float u = static_cast<float>(i) * su;
        if (piece == 2) {
          o[0] = Half(u);
          o[1] = Half(v);
          for (int k = 2; k < 8; ++k) o[k] = 0;
        } else {
          const float phi = (from + (to - from) * u) * 1.5707964f;
          const float psi = v * 1.5707964f;
          o[0] = Half(u);
          o[1] = Half(v);
          o[2] = Half(ax + (bx - ax) * u);
          o[3] = Half(ay + (by - ay) * u);
          o[4] = Half(std::cos(psi));
          o[5] = Half(std::sin(psi));
          o[6] = Half(std::cos(phi));
          o[7] = Half(std::sin(phi));
        }
        o += 8;
      }
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
}

// The bubble profile of `rows` points: a half ellipse from (0, 0.3) through
// (1, 0) to (0, -0.3).
std::vector<Vector2> Profile(int32_t rows) {
  std::vector<Vector2> points;
  for (int32_t j = 0; j < rows; ++j) {
    const float t = 1.5707964f - 3.1415927f * static_cast<float>(j) / static_cast<float>(rows - 1);
    points.emplace_back(std::cos(t), 0.3f * std::sin(t));
  }
  return points;
}

void BM_BubbleFill_VertexFunction(benchmark::State& state) {
  const auto columns = static_cast<int32_t>(state.range(0));
  const auto rows = static_cast<int32_t>(state.range(1));
  const std::vector<Vector2> profile = Profile(rows);
  const BubbleProfileVertexFunction bubble(profile.data(), rows, 6);
  const ProfileVertexFunction* function = &bubble;
  benchmark::DoNotOptimize(function);
  std::vector<BubbleVertex> out(static_cast<size_t>(columns) * rows);
  for (auto _ : state) {
    BubbleVertex* o = out.data();
    for (int32_t j = 0; j < rows; ++j) {
      for (int32_t i = 0; i < columns; ++i) *o++ = function->Compute(i, j, columns, rows);
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
}

void BM_BubbleFill_PlainLoop(benchmark::State& state) {
  const auto columns = static_cast<int32_t>(state.range(0));
  const auto rows = static_cast<int32_t>(state.range(1));
  const std::vector<Vector2> profile = Profile(rows);
  std::vector<BubbleVertex> out(static_cast<size_t>(columns) * rows);
  for (auto _ : state) {
    BubbleVertex* o = out.data();
    for (int32_t j = 0; j < rows; ++j) {
      const Vector2 p = profile[static_cast<size_t>(j)];
      const Vector2 prev = j == 0 ? Vector2(-profile[1].x, profile[1].y) : profile[j - 1];
      const Vector2 next = j == rows - 1 ? Vector2(-p.x, p.y) : profile[j + 1];
      const float dx = next.x - prev.x, dy = next.y - prev.y;
      const float length = std::sqrt(dx * dx + dy * dy);
      const float nx = length > 0 ? -dy / length : 0, ny = length > 0 ? dx / length : 0;
      const float v = static_cast<float>(j) / static_cast<float>(rows - 1);
      for (int32_t i = 0; i < columns; ++i) {
        const float u = static_cast<float>(i) / static_cast<float>(columns - 1);
        const float theta = (1.0f - u) * 6.2831855f;
        *o++ = {p.x, p.y, nx, ny, u, v, std::cos(theta), std::sin(theta)};
      }
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
}

BENCHMARK(BM_PanelFill_VertexFunctions)->Args({9, 6, 0})->Args({8, 6, 1})->Args({8, 8, 2});
BENCHMARK(BM_PanelFill_PlainLoop)->Args({9, 6, 0})->Args({8, 6, 1})->Args({8, 8, 2});
BENCHMARK(BM_BubbleFill_VertexFunction)->Args({32, 19})->Args({48, 48});
BENCHMARK(BM_BubbleFill_PlainLoop)->Args({32, 19})->Args({48, 48});

}  // namespace
}  // namespace qel

BENCHMARK_MAIN();
