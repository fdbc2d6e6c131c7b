// The runtime's matrix and vector operations over a million items, as built
// (the compiler free to vectorise for the baseline SSE2), with vectorisation
// turned off (plain scalar code), and built for AVX2; and the evaluation of
// every easing curve.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "framework/runtime/timer/easing.h"
#include "framework/runtime/maths/matrix4.h"
#include "framework/runtime/maths/vector4.h"

namespace {

// Times one loop of matrix-by-vector and one of matrix-by-matrix products under three sets of
// compiler attributes, then each easing curve by its code. The loop bodies are macros expanded
// into separate functions, and RunLoop takes such a function as a template argument and runs it
// over the arrays that SharedData builds once. The loops only read the inputs and overwrite the
// outputs, so all their rows can share one data set. The AVX2 functions may run only after HasAvx2
// has answered true.
constexpr size_t kCount = 1000000;

// Element i is seed + 0.01 * i except the last: a seed of 0.5 gives 0.5, 0.51 and so on up to
// 0.64, then 1.0.
qel::Matrix4 SampleMatrix(float seed) {
  qel::Matrix4 m;
  for (int i = 0; i < 16; ++i) m.m[i] = seed + 0.01f * static_cast<float>(i);
  m.m[15] = 1.0f;
  return m;
}

struct Data {
  std::vector<qel::Vector4> points;
  std::vector<qel::Vector4> transformed;
  std::vector<qel::Matrix4> locals;
  std::vector<qel::Matrix4> worlds;
  qel::Matrix4 parent = SampleMatrix(0.5f);

  Data() : points(kCount), transformed(kCount), locals(kCount), worlds(kCount) {
    for (size_t i = 0; i < kCount; ++i) {
      // Inputs repeat every 1000 items: item 1250 has f = 0.25, hence the point (0.25, 0.75,
      // 0.125, 1) and a matrix seeded with 0.25.
      const float f = static_cast<float>(i % 1000) * 0.001f;
      points[i] = qel::Vector4(f, 1.0f - f, f * 0.5f, 1.0f);
      locals[i] = SampleMatrix(f);
    }
  }
};

// Built on the first call, which RunLoop makes before its timed loop, so filling the arrays is in
// no row's time.
Data& SharedData() {
  static Data data;
  return data;
}

// One loop body, compiled three ways below.
#define QRT_TRANSFORM_LOOP(set)                                                  \
  do {                                                                            \
    const qel::Matrix4 m = (set).parent;                                         \
    const qel::Vector4* in = (set).points.data();                                \
    qel::Vector4* out = (set).transformed.data();                                \
    for (size_t i = 0; i < kCount; ++i) out[i] = m.Transform(in[i]);              \
  } while (0)

// A macro puts the loop text inside each function, so that function's own attributes govern it.
// The matrix is copied into a local so that stores through out need not force it to be reloaded.
#define QRT_MULTIPLY_LOOP(set)                                                   \
  do {                                                                            \
    const qel::Matrix4 p = (set).parent;                                         \
    const qel::Matrix4* in = (set).locals.data();                                \
    qel::Matrix4* out = (set).worlds.data();                                     \
    for (size_t i = 0; i < kCount; ++i) out[i] = qel::Matrix4::Multiply(p, in[i]); \
  } while (0)

#if defined(__GNUC__) && !defined(__clang__)
#define QRT_SCALAR __attribute__((noinline, optimize("no-tree-vectorize", "no-tree-slp-vectorize")))
#else
#define QRT_SCALAR __attribute__((noinline))
#endif
// Lets the compiler use AVX2 and FMA in the marked function alone; on a processor without them,
// calling it could stop at an illegal instruction.
#define QRT_AVX2 __attribute__((noinline, target("avx2,fma")))

__attribute__((noinline)) void TransformAsBuilt(Data& d) { QRT_TRANSFORM_LOOP(d); }
QRT_SCALAR void TransformScalar(Data& d) { QRT_TRANSFORM_LOOP(d); }
QRT_AVX2 void TransformAvx2(Data& d) { QRT_TRANSFORM_LOOP(d); }

__attribute__((noinline)) void MultiplyAsBuilt(Data& d) { QRT_MULTIPLY_LOOP(d); }
QRT_SCALAR void MultiplyScalar(Data& d) { QRT_MULTIPLY_LOOP(d); }
QRT_AVX2 void MultiplyAvx2(Data& d) { QRT_MULTIPLY_LOOP(d); }

bool HasAvx2() { return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"); }

template <void (*Loop)(Data&)>
void RunLoop(benchmark::State& state, bool needs_avx2, size_t bytes_per_item) {
  // Tested before SharedData, so a skipped row neither builds the arrays nor reaches the AVX2
  // code.
  if (needs_avx2 && !HasAvx2()) {
    state.SkipWithError("this processor has no AVX2");
    return;
  }
  Data& data = SharedData();
  for (auto _ : state) {
    Loop(data);
    // Both outputs are exposed whichever loop ran, and the clobber makes their contents count as
    // read, so the stores cannot be dropped.
    benchmark::DoNotOptimize(data.transformed.data());
    benchmark::DoNotOptimize(data.worlds.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kCount));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kCount * bytes_per_item));
}

void BM_TransformVertices_AsBuilt(benchmark::State& s) {
  RunLoop<TransformAsBuilt>(s, false, 2 * sizeof(qel::Vector4));
}
void BM_TransformVertices_Scalar(benchmark::State& s) {
  RunLoop<TransformScalar>(s, false, 2 * sizeof(qel::Vector4));
}
void BM_TransformVertices_Avx2(benchmark::State& s) {
  RunLoop<TransformAvx2>(s, true, 2 * sizeof(qel::Vector4));
}
void BM_MultiplyMatrices_AsBuilt(benchmark::State& s) {
  RunLoop<MultiplyAsBuilt>(s, false, 2 * sizeof(qel::Matrix4));
}
void BM_MultiplyMatrices_Scalar(benchmark::State& s) {
  RunLoop<MultiplyScalar>(s, false, 2 * sizeof(qel::Matrix4));
}
void BM_MultiplyMatrices_Avx2(benchmark::State& s) {
  RunLoop<MultiplyAvx2>(s, true, 2 * sizeof(qel::Matrix4));
}

BENCHMARK(BM_TransformVertices_AsBuilt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TransformVertices_Scalar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TransformVertices_Avx2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MultiplyMatrices_AsBuilt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MultiplyMatrices_Scalar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MultiplyMatrices_Avx2)->Unit(benchmark::kMillisecond);

// One curve over 1024 points of a run, with its default parameters as a
// timer holds them; the argument is the curve code.
void BM_EvaluateCurve(benchmark::State& state) {
  const auto code = static_cast<uint32_t>(state.range(0));
  float params[qel::kCurveMaxParams] = {};
  const qel::CurveParamLayout layout = qel::GetCurveParamLayout(code);
  for (uint32_t i = 0; i < layout.count; ++i) params[i] = layout.defaults[i];
  // Done once outside the timed loop, after the defaults are in place; the loop uses the code
  // returned here, not the one from the argument.
  const uint32_t stored = qel::NormalizeCurveParams(code, params);
  constexpr int kPoints = 1024;
  for (auto _ : state) {
    float sum = 0.0f;
    for (int i = 0; i < kPoints; ++i) {
      // Points run from 0 to 1023/1024, so 1 itself is not evaluated; summing makes each result
      // needed.
      sum += qel::EvaluateCurve(stored, params, static_cast<float>(i) * (1.0f / kPoints));
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kPoints));
}
BENCHMARK(BM_EvaluateCurve)->DenseRange(0, static_cast<int>(qel::kCurveCodeLast));

}  // namespace

BENCHMARK_MAIN();
