// One frame of the effect schedule: 40 passes of 25 queued calls each (keys
// in no order), the frame start, and the 40 render requests in a shuffled
// order, so most requests wait for an earlier pass and are served in runs.
// Each call is a RenderCall record in the pass's command buffer whose
// invoke adds its argument to a counter. Beside it, the plain way to do the
// same: a vector of passes sorted with std::stable_sort by their number,
// each pass's entries sorted with std::sort, and an indirect call per
// entry. The ratio is the price of the run rule, the intrusive lists, the
// records built in place and their destruction. Goal: within 1.5x of the
// plain way.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "framework/drawobj/pass/render_call.h"
#include "framework/effects/scene/effect_scene_lists.h"

namespace qel {
namespace {

constexpr int kPasses = 40;
constexpr int kCalls = 25;

struct Counter {
  void Add(uint32_t value) { total += value; }
  uint64_t total = 0;
};
using AddCall = RenderCall<Counter, void (Counter::*)(uint32_t), uint32_t>;

struct Plan {
  Plan() {
    std::mt19937 random(44);
    for (int p = 0; p < kPasses; ++p) orders.push_back(100 + static_cast<uint32_t>(random() % 30));
    for (int i = 0; i < kPasses * kCalls; ++i) keys.push_back(random() % 8);
    for (int p = 0; p < kPasses; ++p) requests.push_back(p);
    std::shuffle(requests.begin(), requests.end(), random);
  }
  std::vector<uint32_t> orders;
  std::vector<uint32_t> keys;
  std::vector<int> requests;
};

const Plan& ThePlan() {
  static const Plan plan;
  return plan;
}

void BM_ScheduleFrame_SceneLists(benchmark::State& state) {
  const Plan& plan = ThePlan();
  EffectSceneLists lists;
  std::vector<RenderState*> passes;
  for (int p = 0; p < kPasses; ++p) {
    passes.push_back(lists.CreateState(String("pass"), plan.orders[p], 0));
  }
  Counter counter;
  for (auto _ : state) {
    for (int p = 0; p < kPasses; ++p) {
      for (int c = 0; c < kCalls; ++c) {
        const uint32_t key = plan.keys[p * kCalls + c];
        (void)passes[p]->QueueCall<AddCall>(key, 0, &Counter::Add, &counter, key);
      }
    }
    lists.BeginFrame();
    for (int p : plan.requests) lists.Render(passes[p]);
    lists.EndFrame();
  }
  benchmark::DoNotOptimize(counter.total);
  state.SetItemsProcessed(state.iterations() * kPasses * kCalls);
}
BENCHMARK(BM_ScheduleFrame_SceneLists);

struct PlainEntry {
  uint32_t key1;
  uint32_t key2;
  void (*call)(Counter*, uint32_t);
  uint32_t argument;
};
struct PlainPass {
  uint32_t order;
  std::vector<PlainEntry> entries;
};

void PlainAdd(Counter* counter, uint32_t value) { counter->total += value; }

void BM_ScheduleFrame_PlainSort(benchmark::State& state) {
  const Plan& plan = ThePlan();
  std::vector<PlainPass> passes(kPasses);
  for (int p = 0; p < kPasses; ++p) {
    passes[p].order = plan.orders[p];
    passes[p].entries.reserve(kCalls);
  }
  std::vector<PlainPass*> sorted;
  Counter counter;
  void (*volatile add)(Counter*, uint32_t) = &PlainAdd;  // an indirect call, as a record's
  for (auto _ : state) {
    for (int p = 0; p < kPasses; ++p) {
      for (int c = 0; c < kCalls; ++c) {
        const uint32_t key = plan.keys[p * kCalls + c];
        passes[p].entries.push_back({key, 0, add, key});
      }
    }
    sorted.clear();
    for (PlainPass& pass : passes) sorted.push_back(&pass);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const PlainPass* a, const PlainPass* b) { return a->order < b->order; });
    for (PlainPass* pass : sorted) {
      std::sort(pass->entries.begin(), pass->entries.end(),
                [](const PlainEntry& a, const PlainEntry& b) {
                  return a.key1 != b.key1 ? a.key1 < b.key1 : a.key2 < b.key2;
                });
      for (const PlainEntry& entry : pass->entries) entry.call(&counter, entry.argument);
      pass->entries.clear();
    }
  }
  benchmark::DoNotOptimize(counter.total);
  state.SetItemsProcessed(state.iterations() * kPasses * kCalls);
}
BENCHMARK(BM_ScheduleFrame_PlainSort);

}  // namespace
}  // namespace qel

BENCHMARK_MAIN();
