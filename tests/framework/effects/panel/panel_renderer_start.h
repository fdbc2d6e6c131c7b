// A panel renderer made and started the way the effect world does it: its
// own schedule, one wide camera for both views and no environment layer.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/effects/camera/effect_camera.h"
#include "framework/effects/panel/glass_panel_renderer.h"
#include "framework/effects/scene/effect_scene_lists.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "tests/framework/graphics/fake_gpu_device.h"

namespace qel::test {

struct PanelRendererStart {
  SharedRef<EffectSceneLists> lists;
  SharedRef<EffectCamera> camera;
  SharedRef<GlassPanelRenderer> renderer;

  void Start() {
    lists = SharedForTest<EffectSceneLists>();
    camera = SharedForTest<EffectCamera>(EffectCamera::kWide);
    renderer = SharedForTest<GlassPanelRenderer>();
    renderer->Attach(camera, camera, nullptr, lists);
    renderer->Init(String("host0:fx"));
  }
  // The renderer first: its destructor marks passes the schedule owns.
  void Stop() {
    renderer = nullptr;
    lists = nullptr;
    camera = nullptr;
  }
};

// The index counts of the draws the recording device saw.
inline std::vector<uint64_t> DrawIndexCounts(const FakeGpuDevice& gpu) {
  std::vector<uint64_t> counts;
  for (const FakeGpuCall& call : gpu.CallsNamed("tovRvxDraw")) counts.push_back(call.args[3]);
  return counts;
}

}  // namespace qel::test
