// One step of a particle pool of 1,024 slots kept near full: 20 births a
// step (spawn, position, velocity and age-rate commands), every live
// particle integrated under gravity, wind, brownian noise and drag, the
// ones that aged out retired, the rest written into the frame's vertex
// stream. Beside it, the plain way a user would write it: an array of
// structs with the same arithmetic and a std::vector free list. Both count
// their heap allocations per step (operator new here, the framework heap's
// free size for ours); the goal is none. Then the first pattern's whole
// frame step (its five blended parameter sets, motion, a burst and the
// system's step), in microseconds.
#include <benchmark/benchmark.h>

#include <atomic>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "framework/effects/camera/effect_camera.h"
#include "framework/effects/particles/particle_patterns.h"
#include "framework/effects/particles/particle_render_resources.h"
#include "framework/effects/particles/particle_system.h"
#include "framework/effects/scene/effect_scene_lists.h"
#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/runtime/heap/heap_allocator.h"
#include "framework/runtime/time/frame_counter.h"
#include "platform/clock/clock.h"
#include "platform/clock/clock_testing.h"
#include "tests/framework/graphics/llvmpipe_bench_support.h"

namespace {
std::atomic<uint64_t> g_news{0};
[[gnu::noinline]] void* Take(size_t size) { return std::malloc(size == 0 ? 1 : size); }
[[gnu::noinline]] void Give(void* p) { std::free(p); }
}  // namespace

// Every operator new of the program is counted.
void* operator new(size_t size) {
  g_news.fetch_add(1, std::memory_order_relaxed);
  if (void* p = Take(size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { Give(p); }
void operator delete(void* p, size_t) noexcept { Give(p); }

namespace qel {
namespace {

constexpr uint32_t kSlots = 1024;
constexpr uint32_t kBirths = 20;
// Particles live about 50 steps: 20 births a step keep about 1,000 alive.
constexpr float kAgeRate = 0.0195f;
constexpr float kStep = 1.0f / 60;

struct BenchGpu {
  BenchGpu() {
    context = qrt_bench::StartLlvmpipeContext(32u << 20);
    if (context != nullptr) context->GetDefaultAllocator(&allocator);
  }
  QglContext* context = nullptr;
  SharedRef<QglBufferAllocator> allocator;
};
BenchGpu& TheGpu() {
  static BenchGpu* gpu = new BenchGpu();
  return *gpu;
}

// The i-th birth's place and velocity, the same for both sides.
inline void Birth(uint32_t i, float* p, float* v) {
  const float t = static_cast<float>(i % 97) / 97.0f;
  p[0] = 4.0f * t - 2.0f;
  p[1] = 1.5f - 3.0f * t;
  p[2] = 0.5f * t;
  v[0] = 0.3f - t;
  v[1] = 0.2f * t;
  v[2] = -0.1f;
}

void Births(ParticleSystem* system, uint32_t step) {
  for (uint32_t b = 0; b < kBirths; ++b) {
    float p[3], v[3];
    Birth(step * kBirths + b, p, v);
    (void)system->AppendCommand({kParticleSpawn, -1, 0, 0, 0, 0});
    (void)system->AppendCommand({kParticleSetPosition, -1, p[0], p[1], p[2], 0});
    (void)system->AppendCommand({kParticleSetVelocity, -1, v[0], v[1], v[2], 0});
    (void)system->AppendCommand({kParticleSetAgeRate, -1, kAgeRate, 0, 0, 0});
  }
}

void SetMotion(ParticleSystem* system) {
  ParticleMotion& m = system->Motion();
  m.gravity = Vector4(0, -0.000068f, 0, 0);
  m.friction = Vector4(0.022f, 0.022f, 0.022f, 0.022f);
  m.wind = Vector4(0, 0, 0.0044f, 0);
  m.brownianScale = 0.0035f;
  m.timeStep = Vector4(kStep, kStep, kStep, 1);
}

void BM_ParticleSystemUpdate(benchmark::State& state) {
  BenchGpu& gpu = TheGpu();
  if (gpu.context == nullptr) return state.SkipWithError("no GPU context");
  const SharedRef<ParticleRenderResources> resources =
      CreateParticleRenderResources(String("host0:fx"), kSlots, gpu.allocator);
  const SharedRef<EffectCamera> camera = SharedForTest<EffectCamera>(EffectCamera::kWide);
  ParticleSystem system(String("neutrinos"), kSlots, resources, camera);
  SetMotion(&system);
  uint32_t step = 0;
  for (; step < 120; ++step) {  // to the steady state
    Births(&system, step);
    system.Update(kStep);
  }
  const uint64_t news = g_news.load();
  const uint32_t heap_free = GetGlobalHeap()->GetFreeSize();
  uint64_t live = 0;
  for (auto _ : state) {
    Births(&system, step++);
    FrameCounter::Increment();
    system.Update(kStep);
    live += kSlots - system.FreeCount();
  }
  state.counters["news_per_step"] =
      static_cast<double>(g_news.load() - news) / static_cast<double>(state.iterations());
  state.counters["heap_bytes_taken"] =
      static_cast<double>(heap_free) - static_cast<double>(GetGlobalHeap()->GetFreeSize());
  state.counters["live"] = static_cast<double>(live) / static_cast<double>(state.iterations());
  state.counters["steps_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ParticleSystemUpdate);

// The reference: what a straightforward implementation looks like.
struct PlainParticle {
  float px, py, pz, life;
  float vx, vy, vz, rate;
};

float PlainRandom(uint32_t* s) {
  *s *= 16807u;
  return std::bit_cast<float>((*s >> 9) | 0x40000000u) - 3.0f;
}

void BM_PlainParticleLoop(benchmark::State& state) {
  std::vector<PlainParticle> particles(kSlots);
  std::vector<uint32_t> free_list;
  free_list.reserve(kSlots);
  for (uint32_t i = 0; i < kSlots; ++i) {
    free_list.push_back(i);
    particles[i].life = -666.0f;
  }
  std::vector<float> out(kSlots * 4);
  const float g[3] = {0, -0.000068f, 0};
  const float wind[3] = {0, 0, 0.0044f};
  const float friction = 0.022f;
  const float brownian = 0.0035f;
  const float lo = -2.5f;
  const float hi = 2.5f;
  uint32_t step = 0;
  uint32_t written = 0;
  const auto one_step = [&] {
    for (uint32_t b = 0; b < kBirths && !free_list.empty(); ++b) {
      const uint32_t slot = free_list.back();
      free_list.pop_back();
      PlainParticle& q = particles[slot];
      float p[3], v[3];
      Birth(step * kBirths + b, p, v);
      q = PlainParticle{p[0], p[1], p[2], 0.0f, v[0], v[1], v[2], kAgeRate};
    }
    ++step;
    uint32_t s1 = 0x98756161, s2 = 0x21324889, s3 = 0x82181158;
    written = 0;
    for (uint32_t i = 0; i < kSlots; ++i) {
      PlainParticle& q = particles[i];
      if (q.life == -666.0f) continue;
      const float r1 = PlainRandom(&s1), r2 = PlainRandom(&s2), r3 = PlainRandom(&s3);
      q.vx += (g[0] + wind[0] + brownian * r1 - q.vx * friction) * kStep;
      q.vy += (g[1] + wind[1] + brownian * r2 - q.vy * friction) * kStep;
      q.vz += (g[2] + wind[2] + brownian * r3 - q.vz * friction) * kStep;
      q.px += q.vx * kStep;
      q.py += q.vy * kStep;
      q.pz += q.vz * kStep;
      q.life += q.rate;
      if (q.life < 0.99999f && q.px >= lo && q.px <= hi && q.py >= lo && q.py <= hi &&
          q.pz >= lo && q.pz <= hi) {
        float* o = &out[written++ * 4];
        o[0] = q.px;
        o[1] = q.py;
        o[2] = q.pz;
        o[3] = q.life;
      } else {
        free_list.push_back(i);
        q.life = -666.0f;
      }
    }
  };
  for (int i = 0; i < 120; ++i) one_step();
  const uint64_t news = g_news.load();
  uint64_t live = 0;
  for (auto _ : state) {
    one_step();
    benchmark::DoNotOptimize(out.data());
    live += kSlots - free_list.size();
  }
  state.counters["news_per_step"] =
      static_cast<double>(g_news.load() - news) / static_cast<double>(state.iterations());
  state.counters["live"] = static_cast<double>(live) / static_cast<double>(state.iterations());
  state.counters["steps_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlainParticleLoop);

void BM_ParticlesPattern1Update(benchmark::State& state) {
  BenchGpu& gpu = TheGpu();
  if (gpu.context == nullptr) return state.SkipWithError("no GPU context");
  platform::SetVirtualClockForTesting(true);
  {
    const SharedRef<EffectSceneLists> lists = SharedForTest<EffectSceneLists>();
    const SharedRef<EffectCamera> camera = SharedForTest<EffectCamera>(EffectCamera::kWide);
    ParticlePatterns patterns;
    patterns.Attach(camera, lists);
    patterns.Init(String("host0:fx"), ParticlePatterns::kFirstCount, String("host0:fx"),
                  ParticlePatterns::kSecondCount);
    ParticlesPattern1& first = patterns.Pattern1();
    for (int i = 0; i < 200; ++i) {  // the box fills up
      platform::Clock::Delay(16667);
      first.Update(kStep);
      FrameCounter::Increment();
    }
    for (auto _ : state) {
      platform::Clock::Delay(16667);
      first.Update(kStep);
      FrameCounter::Increment();
    }
    state.counters["live"] = static_cast<double>(kSlots - first.System()->FreeCount());
  }
  platform::SetVirtualClockForTesting(false);
}
BENCHMARK(BM_ParticlesPattern1Update)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qel

BENCHMARK_MAIN();
