// What the effect world asks of the renderers it creates on demand: the
// panel and bubble renderer, the page-turn renderer and the earth renderer
// (the wave renderer and the particle patterns are held the same way).
// The renderers themselves live in their own modules, which install a
// factory for each here; until one is installed, asking for that renderer
// with creation allowed leaves it absent, and every step that would use it
// does nothing.
#pragma once

#include "framework/effects/entry/effect_entry_world.h"
#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/memory/shared_ref.h"
#include "framework/runtime/string/string.h"

namespace qel {

class EffectCamera;
class EffectLayer;
class EffectSceneLists;
class RenderState;
class TextureOps;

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

class PageTurnRenderer : public GlobalHeapObject {
 public:
  virtual ~PageTurnRenderer() = default;
  virtual void Update() = 0;
  // The page-turn step of a frame.
  virtual void Frame() = 0;
};

class EarthRenderer : public GlobalHeapObject {
 public:
  virtual ~EarthRenderer() = default;
  virtual void Attach(const SharedRef<EffectCamera>& camera,
                      const SharedRef<EffectLayer>& env_layer,
                      const SharedRef<EffectSceneLists>& lists,
                      const SharedRef<TextureOps>& texture_ops) = 0;
  virtual void Setup(const String& folder) = 0;
  virtual void Update(float frame_seconds) = 0;
  // Its pass "m_rs_earth".
  virtual RenderState* EarthState() = 0;
};

class WaveRenderer : public WaveEntryRenderer, public GlobalHeapObject {};
class ParticlePatterns : public ParticlesEntry, public GlobalHeapObject {};

struct EffectRendererFactories {
  SharedRef<PanelRenderer> (*panel)() = nullptr;
  SharedRef<PageTurnRenderer> (*page_turn)(const String& folder) = nullptr;
  SharedRef<EarthRenderer> (*earth)() = nullptr;
};

// Installs the factories (a default-constructed set removes them).
void SetEffectRendererFactories(const EffectRendererFactories& factories);
const EffectRendererFactories& GetEffectRendererFactories();

}  // namespace qel
