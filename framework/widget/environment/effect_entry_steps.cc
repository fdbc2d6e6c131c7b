/*
 * Forwards the environment's per-frame effect steps to the effects library. Install registers a
 * single object; after that each virtual call goes straight to a static entry point or to a shared
 * world or list object. The object holds no state of its own, and the order of the steps is the
 * caller's.
 */
#include "framework/widget/environment/effect_entry_steps.h"

#include "framework/effects/entry/effect_entry_world.h"
#include "framework/effects/entry/panel_instances.h"
#include "framework/effects/entry/particles_fx.h"
#include "framework/effects/entry/wave_effect.h"
#include "framework/effects/scene/effect_world_access.h"
#include "framework/effects/surface_list/widget_surface_list.h"

namespace qel::widget {

void EffectEntrySteps::Install() {
  // Built on the first call and kept until the program's statics are destroyed, so the installed
  // pointer outlives this function and repeated calls install the same object.
  static EffectEntrySteps steps;
  EffectFrameSteps::Install(&steps);
}

void EffectEntrySteps::SetWaveMode() { WaveEffect::SetMode(); }

void EffectEntrySteps::UpdateWorld() {
  // The world may not exist, in which case the step does nothing.
  if (EffectEntryWorld* world = GetEffectEntryWorld(); world != nullptr) world->Update();
}

void EffectEntrySteps::PrepareParticles() { ParticlesFx::Prepare(); }
void EffectEntrySteps::UpdatePanelModes() { PanelInstances::UpdateModes(); }

void EffectEntrySteps::BeginSceneListsFrame() {
  // Binding by reference tests the shared holder itself without taking another count.
  if (SharedRef<EffectSceneLists>& lists = GetEffectSceneLists(); lists) lists->BeginFrame();
}

void EffectEntrySteps::RenderPanelWorld() { PanelInstances::RenderWorld(); }
void EffectEntrySteps::RenderPanels() { PanelInstances::RenderPanels(); }
void EffectEntrySteps::SubmitParticles() { ParticlesFx::Submit(); }
void EffectEntrySteps::DrawWidgetSurfaces() { WidgetSurfaceList::DrawAll(); }
void EffectEntrySteps::RenderWaveSecond() { WaveEffect::RenderSecond(); }
void EffectEntrySteps::UpdateWave() { WaveEffect::Update(); }
void EffectEntrySteps::UpdateParticles() { ParticlesFx::Update(); }
void EffectEntrySteps::RenderWaveFirst() { WaveEffect::RenderFirst(); }

void EffectEntrySteps::AdvanceSceneLists() {
  if (SharedRef<EffectSceneLists>& lists = GetEffectSceneLists(); lists) lists->EndFrame();
}

uint8_t EffectEntrySteps::IsWaveEnabled() { return WaveEffect::IsEnabled(); }

}  // namespace qel::widget
