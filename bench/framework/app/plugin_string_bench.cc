// Plugin::GetString for ids the plugin holds and for ids only the common
// resource holds, beside the same lookups in a std::unordered_map of the
// texts, which is what an application would otherwise keep. Goal: within
// 2x of the map.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/framework/app/app_bench_setup.h"
#include "framework/app/framework/framework.h"
#include "framework/app/plugin/plugin.h"
#include "framework/runtime/hash/sha1.h"
#include "framework/runtime/job/job_queue.h"
#include "framework/runtime/sync/global_locks.h"
#include "platform/kernel/tov_kernel.h"
#include "tools/container_compiler/cxml_node.h"
#include "tools/container_compiler/cxml_writer.h"

namespace {

using namespace qel;
using namespace qel::app;

constexpr int kStrings = 256;

std::vector<uint8_t> Container(const char* prefix) {
  ::tools::CxmlNode root("resource");
  root.Float("version", 1.0f).String("type", "normal").IdIntOf("id", prefix);
  ::tools::CxmlNode set("stringset");
  for (int i = 0; i < kStrings; ++i) {
    set.AddChild("string")
        .IdIntOf("id", bench::Numbered(prefix, i))
        .WString("src", u"a localized text");
  }
  root.AddChild("stringtable")
      .AddChild("locale")
      .IdString("id", "en")
      .File("src", ::tools::CxmlWriter::Write(set, "RCSF"));
  return ::tools::CxmlWriter::Write(root, "RCOF");
}

struct Setup {
  Setup() : framework(&bench::BenchFramework()) {
    common = Container("c");
    own = Container("o");
    PluginDescriptor descriptor;
    descriptor.address = common.data();
    descriptor.size = static_cast<uint32_t>(common.size());
    framework->LoadCommonResource(descriptor, nullptr);
    while (framework->GetCommonResource() == nullptr) {
      MainThreadLock().Unlock();
      (void)tovThreadDelay(1000);
      MainThreadLock().Lock();
      JobQueue::UpdateAll();
    }
    PluginInitParam param;
    param.name = String("bench");
    param.containerAddress = own.data();
    param.containerSize = static_cast<uint32_t>(own.size());
    plugin = std::make_unique<Plugin>(param);
    for (int i = 0; i < kStrings; ++i) {
      own_ids.emplace_back(bench::Numbered("o", i).c_str());
      common_ids.emplace_back(bench::Numbered("c", i).c_str());
      map[own_ids.back().id] = u"a localized text";
      common_map[common_ids.back().id] = u"a localized text";
    }
  }
  Framework* framework;
  std::vector<uint8_t> common;
  std::vector<uint8_t> own;
  std::unique_ptr<Plugin> plugin;
  std::vector<ResourceId> own_ids;
  std::vector<ResourceId> common_ids;
  std::unordered_map<uint32_t, std::u16string> map;
  std::unordered_map<uint32_t, std::u16string> common_map;
};

// Made once and left for the process's end: tearing the framework down
// would wait for a main loop that a benchmark never runs.
Setup& Get() {
  static Setup* const setup = new Setup();
  return *setup;
}

void BM_PluginGetStringHit(benchmark::State& state) {
  Setup& s = Get();
  const Plugin& plugin = *s.plugin;
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(plugin.GetString(s.own_ids[i++ % kStrings]));
  }
}
BENCHMARK(BM_PluginGetStringHit);

void BM_PluginGetStringFallback(benchmark::State& state) {
  Setup& s = Get();
  const Plugin& plugin = *s.plugin;
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(plugin.GetString(s.common_ids[i++ % kStrings]));
  }
}
BENCHMARK(BM_PluginGetStringFallback);

void BM_UnorderedMapFind(benchmark::State& state) {
  Setup& s = Get();
  size_t i = 0;
  for (auto _ : state) {
    const auto it = s.map.find(s.own_ids[i++ % kStrings].id);
    benchmark::DoNotOptimize(it->second.data());
  }
}
BENCHMARK(BM_UnorderedMapFind);

// What the fallback stands beside: a miss in one map, then the hit in a
// second one.
void BM_UnorderedMapFindFallback(benchmark::State& state) {
  Setup& s = Get();
  size_t i = 0;
  for (auto _ : state) {
    const uint32_t id = s.common_ids[i++ % kStrings].id;
    auto it = s.map.find(id);
    if (it == s.map.end()) it = s.common_map.find(id);
    benchmark::DoNotOptimize(it->second.data());
  }
}
BENCHMARK(BM_UnorderedMapFindFallback);

}  // namespace

BENCHMARK_MAIN();
