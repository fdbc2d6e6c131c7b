// One step of the wave simulation on its 32 x 32 grid (evolve, transform,
// pack) beside what one would otherwise write: std::complex<float>, a
// textbook radix-2 transform with std::sin / std::cos twiddles, the same
// evolution and the same packing. The simulation's own step also counts
// its heap allocations (operator new and the framework's buffer
// allocations), which must stay at zero.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <new>
#include <vector>

#include "framework/effects/wave/effect_random.h"
#include "framework/effects/wave/fft_wave_simulation.h"
#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/string/string_alloc.h"

namespace {

std::atomic<uint64_t> g_allocations{0};

void* CountingBufferAlloc(size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return qel::GlobalAlloc(size);
}

}  // namespace

// The replaced operators pair malloc with free themselves; the compiler,
// seeing new and free meet after inlining, would warn about a mismatch that
// is not one.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

using Complex = std::complex<float>;
constexpr int kSide = 32;
constexpr int kCells = kSide * kSide;

// The textbook transform of one line: bit reversal, then butterflies with
// twiddles from sin and cos.
void Line(Complex* x, int n, int stride, float sign) {
  for (int i = 1, j = 0; i < n; ++i) {
    int bit = n >> 1;
    for (; (j & bit) != 0; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(x[i * stride], x[j * stride]);
  }
  for (int len = 2; len <= n; len <<= 1) {
    const float angle = sign * 2.0f * 3.14159265f / static_cast<float>(len);
    for (int i = 0; i < n; i += len) {
      for (int k = 0; k < len / 2; ++k) {
        const Complex w(std::cos(angle * k), std::sin(angle * k));
        Complex& a = x[(i + k) * stride];
        Complex& b = x[(i + k + len / 2) * stride];
        const Complex t = w * b;
        b = a - t;
        a = a + t;
      }
    }
  }
}

struct Reference {
  std::vector<Complex> h0, rotor, step, spectrum;
  std::vector<uint16_t> texels;

  explicit Reference(const qel::FFTWaveSimulation& sim)
      : h0(kCells), rotor(kCells, Complex(1, 0)), step(kCells), spectrum(kCells),
        texels(kCells) {
    for (int c = 0; c < kCells; ++c) {
      h0[c] = Complex(sim.H0Work()[c].re, sim.H0Work()[c].im);
      step[c] = Complex(sim.Phasors()[c].step.re, sim.Phasors()[c].step.im);
    }
  }
  void Step() {
    for (int j = 0; j < kSide; ++j) {
      for (int i = 0; i < kSide; ++i) {
        const int c = j * kSide + i;
        spectrum[c] = (h0[c] - std::conj(h0[(kSide - 1 - j) * kSide + i])) * rotor[c];
        rotor[c] *= step[c];
      }
    }
    for (int r = 0; r < kSide; ++r) Line(&spectrum[r * kSide], kSide, 1, 1.0f);
    for (int c = 0; c < kSide; ++c) Line(&spectrum[c], kSide, kSide, 1.0f);
    for (int c = 0; c < kCells; ++c) {
      texels[c] = qel::HalfRoundNearest((1.0f + spectrum[c].real() / kSide * 625.0f) * 0.5f);
    }
  }
};

void BM_FFTWaveSimulationUpdate(benchmark::State& state) {
  qel::EffectRandom::Reset();
  qel::FFTWaveSimulation sim("WaveInstance");
  if (!sim.Init(kSide, kSide)) return state.SkipWithError("no memory for the grid");
  const qel::BufferAllocFunction old = qel::SetBufferAllocForTesting(CountingBufferAlloc);
  const uint64_t before = g_allocations.load();
  for (auto _ : state) {
    sim.Update();
    benchmark::DoNotOptimize(sim.HeightTexels());
  }
  const uint64_t allocations = g_allocations.load() - before;
  (void)qel::SetBufferAllocForTesting(old);
  state.counters["allocations_per_step"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations());
  if (allocations != 0) state.SkipWithError("the step allocated");
  state.SetItemsProcessed(state.iterations());
}

void BM_ReferenceWaveStep(benchmark::State& state) {
  qel::EffectRandom::Reset();
  qel::FFTWaveSimulation sim("WaveInstance");
  if (!sim.Init(kSide, kSide)) return state.SkipWithError("no memory for the grid");
  Reference reference(sim);
  for (auto _ : state) {
    reference.Step();
    benchmark::DoNotOptimize(reference.texels.data());
  }
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_ReferenceWaveStep);
BENCHMARK(BM_FFTWaveSimulationUpdate);
BENCHMARK_MAIN();
