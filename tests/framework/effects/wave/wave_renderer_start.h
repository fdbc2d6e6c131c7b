// A wave renderer made and started the way the effect world does it: the
// real world (its frame camera, environment layer, schedule, texture
// operations and transform node), Attach, CreateRenderStates with one
// instance, and the world holding the renderer. Needs a GPU context (the
// recording device or the stand-in).
#pragma once

#include "framework/effects/entry/wave_effect.h"
#include "framework/effects/scene/effect_world_access.h"
#include "framework/effects/wave/effect_random.h"
#include "framework/effects/wave/wave_renderer.h"
#include "framework/effects/world/effect_world.h"
#include "framework/effects/world/register_effect_world.h"
#include "framework/graphics/surface/graphics_seams.h"
#include "framework/runtime/heap/global_heap_testing.h"

namespace qel::test {

struct WaveRendererStart {
  EffectWorld* world = nullptr;
  SharedRef<WaveRenderer> renderer;

  // A renderer attached to the world but not yet set up.
  void Attach() {
    EffectRandom::Reset();
    WaveRenderer::ResetTiltState();
    RegisterEffectWorld();
    CreateEffectWorld();
    world = GetEffectWorld();
    renderer = SharedForTest<WaveRenderer>();
    renderer->Attach(world->FrameCamera(), world->EnvLayer(), world->SceneLists(),
                     world->GetTextureOps(), world->TransformNode());
  }
  void Start(uint32_t instances = 1) {
    Attach();
    renderer->CreateRenderStates(String("host0:fx"), instances);
    world->GetWaveRenderer() = renderer;
  }
  void Stop() {
    WaveEffect::SetEnableFlag(nullptr);
    renderer = nullptr;
    DestroyEffectWorld();
    SetEffectWorldHooks(EffectWorldHooks());
    SetEffectWorldSeam(EffectWorldSeam());
    world = nullptr;
  }
};

}  // namespace qel::test
