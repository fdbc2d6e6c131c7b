// The per-frame entry points' view of the effect world (EffectEntryWorld):
// its renderers without creation (the panel renderer with it, when asked),
// its two capture passes and its update.
#pragma once

#include "framework/effects/entry/effect_entry_world.h"

namespace qel {

class EffectWorld;

class EffectWorldEntry final : public EffectEntryWorld {
 public:
  // The view of `world`; null for no world. One view serves at a time.
  static EffectEntryWorld* Of(EffectWorld* world);

  WaveEntryRenderer* GetWaveRenderer() override;
  PanelEntryRenderer* GetPanelRenderer(bool create) override;
  ParticlesEntry* GetParticles() override;
  RenderState* CaptureReflectionsState() override;
  RenderState* CopyScreenForRefractionsState() override;
  void Update() override;

 private:
  EffectWorld* world_ = nullptr;
};

}  // namespace qel
