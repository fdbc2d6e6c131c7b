// The per-frame work of the parameter sets: Psets::Update advancing
// smoothstep transitions, and a blend of every bound set, over N declared
// values (floats and three-vectors, in the particle groups' mixes), each
// beside a plain loop that does the same smoothstep, lerp and clamp over
// float arrays of the same number of lanes (a three-vector is four lanes).
// The ratio of the two times is the cost of the values' flexibility.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/effects/params/psets/groups/emit_group.h"
#include "framework/effects/params/psets/groups/lit_group.h"
#include "framework/effects/params/psets/groups/mov_group.h"
#include "framework/effects/params/psets/psets.h"
#include "framework/runtime/heap/global_heap_testing.h"

namespace {

using qel::PsetsCopy;
using qel::String;

// Long enough that no transition ends while a benchmark runs.
constexpr float kDuration = 1.0e9f;
constexpr float kStep = 1.0f / 60.0f;

// Groups of three classes with one live set each, and a preset under "k"
// that holds every value's upper bound; the live sets start at their
// defaults and have the defaults and the preset loaded as blend ends.
struct Scene {
  std::vector<std::unique_ptr<qel::PsetsGroup>> groups;
  std::vector<std::unique_ptr<qel::PsetsValues>> live;  // destroyed before the groups
  qel::Psets psets{String("Bench")};
  int32_t values = 0;
  int32_t lanes = 0;  // a three-vector is stored and clamped as four

  template <typename Group>
  void Add() {
    auto group = qel::UniqueForTest<Group>(String());
    auto set = qel::UniqueForTest<typename Group::ValuesType>(true);
    group->Bind(set.get());
    set->CopySlots(PsetsCopy::Current, PsetsCopy::Max);
    group->GetValues(String("k"), true)->Assign(*set);
    set->CopySlots(PsetsCopy::Current, PsetsCopy::Default);
    group->ApplyKey(PsetsCopy::BlendFrom, String("missing"));
    group->ApplyKey(PsetsCopy::BlendTo, String("k"));
    for (int32_t i = 0; i < set->ValueCount(); ++i) {
      const int32_t count = set->ValueAt(i)->Data().count;
      lanes += count == 3 ? 4 : count;
    }
    values += set->ValueCount();
    psets.AddGroup(group.get());
    groups.push_back(std::move(group));
    live.push_back(std::move(set));
  }

  explicit Scene(int32_t wanted) {
    while (values < wanted) {
      switch (groups.size() % 3) {
        case 0:
          Add<qel::EmitGroup>();
          break;
        case 1:
          Add<qel::MovGroup>();
          break;
        default:
          Add<qel::LitGroup>();
          break;
      }
    }
    for (auto& group : groups) {
      group->TransitionTo(String("k"), qel::kPsetsCurveSmoothstep, kDuration, 0.9f);
    }
  }
};

// The same lanes as plain arrays.
struct PlainLanes {
  std::vector<float> start, target, current, min, max;
  float elapsed = 0.0f;

  explicit PlainLanes(int32_t lanes)
      : start(lanes, 0.1f), target(lanes, 0.9f), current(lanes, 0.1f), min(lanes, 0.0f),
        max(lanes, 1.0f) {}

  __attribute__((noinline)) void Step(float dt) {
    elapsed += dt;
    float t = elapsed / kDuration;
    t = t * t * (3.0f - 2.0f * t);
    const size_t n = current.size();
    for (size_t i = 0; i < n; ++i) {
      const float v = start[i] + (target[i] - start[i]) * t;
      current[i] = std::min(max[i], std::max(min[i], v));
    }
  }

  __attribute__((noinline)) void Blend(float t) {
    const size_t n = current.size();
    for (size_t i = 0; i < n; ++i) {
      const float v = start[i] + (target[i] - start[i]) * t;
      current[i] = std::min(max[i], std::max(min[i], v));
    }
  }
};

void BM_Update_Psets(benchmark::State& state) {
  Scene scene(static_cast<int32_t>(state.range(0)));
  for (auto _ : state) {
    scene.psets.Update(kStep);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * scene.values);
  state.counters["lanes"] = scene.lanes;
}

void BM_Update_PlainLoop(benchmark::State& state) {
  const Scene scene(static_cast<int32_t>(state.range(0)));
  PlainLanes plain(scene.lanes);
  for (auto _ : state) {
    plain.Step(kStep);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * scene.values);
  state.counters["lanes"] = scene.lanes;
}

void BM_BlendAll_Psets(benchmark::State& state) {
  Scene scene(static_cast<int32_t>(state.range(0)));
  float t = 0.0f;
  for (auto _ : state) {
    for (auto& group : scene.groups) group->BlendAll(t);
    t = t < 1.0f ? t + 0.001f : 0.0f;
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * scene.values);
}

void BM_BlendAll_PlainLoop(benchmark::State& state) {
  const Scene scene(static_cast<int32_t>(state.range(0)));
  PlainLanes plain(scene.lanes);
  float t = 0.0f;
  for (auto _ : state) {
    plain.Blend(t);
    t = t < 1.0f ? t + 0.001f : 0.0f;
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * scene.values);
}

BENCHMARK(BM_Update_Psets)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_Update_PlainLoop)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_BlendAll_Psets)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_BlendAll_PlainLoop)->Arg(100)->Arg(1000)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
