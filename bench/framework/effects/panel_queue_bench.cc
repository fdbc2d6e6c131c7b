// One frame of panel and bubble requests on the CPU: 100 bubbles (both
// kinds, a quarter translucent; kind 1 drawn into a page's pass) and 50
// panels (a fifth glowing) queued into the panel renderer's passes, each
// pass's entries put in key order as its replay does, and the records
// destroyed. Beside it, the plain way: the same records copied with their
// keys into a vector and sorted. The ratio is the price of the group
// bookkeeping and the records built in place in the passes' command
// buffers. The GPU work of the replayed calls is not part of either side.
// The "calls" counter shows that every request got into its pass.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "framework/effects/camera/effect_camera.h"
#include "framework/effects/panel/glass_panel_renderer.h"
#include "framework/effects/panel/panel_keys.h"
#include "framework/effects/scene/effect_scene_lists.h"
#include "framework/runtime/heap/global_heap_testing.h"

namespace qel {
namespace {

constexpr int kBubbles = 100;
constexpr int kPanels = 50;

BubbleDrawRecord BubbleAt(int i) {
  BubbleDrawRecord r;
  r.position = Vector4(static_cast<float>(i), 0, 0, 1);
  r.rotation = Vector4(0, 0, 0, 1);
  r.size = Vector4(115, 195, 115, 0);
  r.color = Vector4(1, 1, 1, i % 4 == 0 ? 0.5f : 1.0f);
  return r;
}

PanelDrawRecord PanelAt(int i) {
  PanelDrawRecord r;
  r.position = Vector4(static_cast<float>(i), 0, 0, 1);
  r.rotation = Vector4(0, 0, 0, 1);
  r.size = Vector4(200, 80, 4, 0);
  r.color = Vector4(1, 1, 1, 1);
  r.glow_amount = i % 5 == 0 ? 0.5f : 0.0f;
  return r;
}

void SortEntries(RenderState* state) {
  std::stable_sort(state->entries.begin(), state->entries.end(),
                   [](const RenderStateEntry& a, const RenderStateEntry& b) {
                     return a.key1 != b.key1 ? a.key1 < b.key1 : a.key2 < b.key2;
                   });
}

void BM_PanelQueue_Renderer(benchmark::State& state) {
  SharedRef<EffectSceneLists> lists = SharedForTest<EffectSceneLists>();
  SharedRef<EffectCamera> camera = SharedForTest<EffectCamera>(EffectCamera::kWide);
  SharedRef<GlassPanelRenderer> renderer = SharedForTest<GlassPanelRenderer>();
  renderer->Attach(camera, camera, nullptr, lists);
  renderer->Init(String("host0:fx"));
  RenderState* page = lists->CreateState(String("page"), 10, 0);
  std::vector<BubbleDrawRecord> bubbles;
  std::vector<PanelDrawRecord> panels;
  for (int i = 0; i < kBubbles; ++i) bubbles.push_back(BubbleAt(i));
  for (int i = 0; i < kPanels; ++i) panels.push_back(PanelAt(i));
  for (auto _ : state) {
    for (int i = 0; i < kBubbles; ++i) {
      renderer->QueueBubbleKind(&bubbles[i], static_cast<uint32_t>(i % 2),
                                i % 2 == 0 ? nullptr : page);
    }
    for (int i = 0; i < kPanels; ++i) {
      renderer->QueuePanel(panels[i], panels[i].glow_amount > 0 ? 1 : 0, 4);
    }
    int32_t calls = 0;
    for (RenderState* s : {renderer->OpaqueState(), page, renderer->PanelState()}) {
      calls += s->entries.Count();
      SortEntries(s);
      benchmark::DoNotOptimize(s->entries.Data());
      s->DestroyCalls();
    }
    state.counters["calls"] = calls;
  }
}
BENCHMARK(BM_PanelQueue_Renderer);

void BM_PanelQueue_PlainSort(benchmark::State& state) {
  std::vector<BubbleDrawRecord> bubbles;
  std::vector<PanelDrawRecord> panels;
  for (int i = 0; i < kBubbles; ++i) bubbles.push_back(BubbleAt(i));
  for (int i = 0; i < kPanels; ++i) panels.push_back(PanelAt(i));
  std::vector<std::pair<uint32_t, BubbleDrawRecord>> bubble_calls;
  std::vector<std::pair<uint32_t, PanelDrawRecord>> panel_calls;
  bubble_calls.reserve(kBubbles);
  panel_calls.reserve(2 * kPanels);
  for (auto _ : state) {
    bubble_calls.clear();
    panel_calls.clear();
    for (int i = 0; i < kBubbles; ++i) {
      const uint32_t kind = i % 2 == 0 ? 5 : 6;
      bubble_calls.emplace_back(
          BubbleCallKey(IsTranslucent(bubbles[i].color.w), kind, kPanelOrderInstance, kind - 4),
          bubbles[i]);
    }
    for (int i = 0; i < kPanels; ++i) {
      for (uint32_t pass = 0; pass < 2; ++pass) {
        panel_calls.emplace_back(PanelCallKey(false, pass, panels[i].glow_amount > 0 ? 1 : 0,
                                              kPanelOrderInstance, 4),
                                 panels[i]);
      }
    }
    const auto by_key = [](const auto& a, const auto& b) { return a.first < b.first; };
    std::stable_sort(bubble_calls.begin(), bubble_calls.end(), by_key);
    std::stable_sort(panel_calls.begin(), panel_calls.end(), by_key);
    benchmark::DoNotOptimize(bubble_calls.data());
    benchmark::DoNotOptimize(panel_calls.data());
  }
}
BENCHMARK(BM_PanelQueue_PlainSort);

}  // namespace
}  // namespace qel

BENCHMARK_MAIN();
