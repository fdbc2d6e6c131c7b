// An earth renderer made and set up the way the effect world does it: its
// own schedule, a wide camera for a 960 x 544 screen, no environment layer
// and the effect resource root.
#pragma once

#include "framework/effects/camera/effect_camera.h"
#include "framework/effects/earth/earth_renderer.h"
#include "framework/effects/params/constants/effect_paths.h"
#include "framework/effects/scene/effect_scene_lists.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/runtime/input/input_snapshot.h"

namespace qel::test {

struct EarthStart {
  static constexpr int32_t kWidth = 960;
  static constexpr int32_t kHeight = 544;

  SharedRef<EffectSceneLists> lists;
  SharedRef<EffectCamera> camera;
  SharedRef<EarthRenderer> renderer;

  void Start(int32_t width = kWidth, int32_t height = kHeight) {
    lists = SharedForTest<EffectSceneLists>();
    camera = SharedForTest<EffectCamera>(EffectCamera::kWide);
    camera->SetAspect(static_cast<float>(width) / static_cast<float>(height));
    renderer = SharedForTest<EarthRenderer>();
    renderer->SetSources(camera, nullptr, lists, nullptr);
    renderer->Setup(EffectResourceRoot());
  }
  // The renderer first: its destructor marks the pass the schedule owns.
  void Stop() {
    renderer = nullptr;
    lists = nullptr;
    camera = nullptr;
  }
};

// The front touch block as the graphics frame leaves it.
inline void SetTouch(int32_t x, int32_t y, bool down, bool pressed,
                     int32_t width = EarthStart::kWidth, int32_t height = EarthStart::kHeight) {
  PointerRecord* touch = InputSnapshot::GetTouchPointer();
  touch->buttons[0].down = down ? 1 : 0;
  touch->buttons[0].pressed = pressed ? 1 : 0;
  touch->pointer0.currentX = x;
  touch->pointer0.currentY = y;
  touch->viewportWidth = width;
  touch->viewportHeight = height;
}

inline void ClearTouch() { InputSnapshot::ResetPointerRecord(InputSnapshot::GetTouchPointer()); }

}  // namespace qel::test
