/*
 * Adapts the effect world to the per-frame entry interface by forwarding each call to the world it
 * currently points at. The pointers handed out are borrowed from the world's own references.
 */
#include "framework/effects/world/effect_world_entry.h"

#include "framework/effects/world/effect_world.h"

namespace qel {

EffectEntryWorld* EffectWorldEntry::Of(EffectWorld* world) {
  static EffectWorldEntry entry;
  if (world == nullptr) return nullptr;
  // The single static view is re-pointed here, so a view obtained earlier now speaks for this
  // world too.
  entry.world_ = world;
  return &entry;
}

WaveEntryRenderer* EffectWorldEntry::GetWaveRenderer() {
  return world_->GetWaveRenderer(false).Get();
}

PanelEntryRenderer* EffectWorldEntry::GetPanelRenderer(bool create) {
  return world_->GetPanelRenderer(create).Get();
}

ParticlesEntry* EffectWorldEntry::GetParticles() { return world_->GetParticles(false).Get(); }

RenderState* EffectWorldEntry::CaptureReflectionsState() {
  return world_->CaptureReflectionsState();
}

RenderState* EffectWorldEntry::CopyScreenForRefractionsState() {
  return world_->CopyScreenForRefractionsState();
}

void EffectWorldEntry::Update() { world_->Update(); }

}  // namespace qel
