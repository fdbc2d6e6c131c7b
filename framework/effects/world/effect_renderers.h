// What the effect world asks of the panel and bubble renderer it creates
// on demand. The renderer lives in its own module, which installs a factory
// here; until one is installed, asking for it with creation allowed leaves
// it absent, and every step that would use it does nothing. The wave
// (wave/wave_renderer.h), earth and page-turn renderers and the particle
// patterns (particles/particle_patterns.h) are the world's own classes.
#pragma once

#include "framework/effects/entry/effect_entry_world.h"
#include "framework/effects/wave/wave_renderer.h"
#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/memory/shared_ref.h"
#include "framework/runtime/string/string.h"

namespace qel {

class EffectCamera;
class EffectLayer;
class EffectSceneLists;

class PanelRenderer : public PanelEntryRenderer, public GlobalHeapObject {
 public:
  // The world's camera, frame camera, environment layer and schedule.
  virtual void Attach(const SharedRef<EffectCamera>& camera,
                      const SharedRef<EffectCamera>& frame_camera,
                      const SharedRef<EffectLayer>& env_layer,
                      const SharedRef<EffectSceneLists>& lists) = 0;
  virtual void Init(const String& folder) = 0;
  virtual void Update() = 0;
};


struct EffectRendererFactories {
  SharedRef<PanelRenderer> (*panel)() = nullptr;
};

// Installs the factories (a default-constructed set removes them).
void SetEffectRendererFactories(const EffectRendererFactories& factories);
const EffectRendererFactories& GetEffectRendererFactories();

}  // namespace qel
