/*
 * Drives the two passes of the world's wave renderer from one byte that lives outside this code.
 * The byte is read afresh through the pointer, so a change to it needs no new SetEnableFlag call.
 * SetMode turns it into pass modes, and the two render steps work from the states that carry them.
 */
#include "framework/effects/entry/wave_effect.h"

#include "framework/drawobj/pass/render_state.h"
#include "framework/effects/entry/effect_entry_world.h"
#include "framework/effects/entry/entry_render.h"
#include "framework/effects/scene/effect_world_access.h"

namespace qel {
namespace {

// Borrowed, not owned: the byte must stay alive until another pointer or null is set.
const uint8_t* g_enable_flag = nullptr;

WaveEntryRenderer* Renderer() {
  EffectEntryWorld* world = GetEffectEntryWorld();
  return world != nullptr ? world->GetWaveRenderer() : nullptr;
}

}  // namespace

void WaveEffect::SetEnableFlag(const uint8_t* flag) { g_enable_flag = flag; }

uint8_t WaveEffect::IsEnabled() { return g_enable_flag != nullptr ? *g_enable_flag : 0; }

void WaveEffect::SetMode() {
  WaveEntryRenderer* wave = Renderer();
  // With no flag at all the modes stay as they were; they are not set to 2.
  if (wave == nullptr || g_enable_flag == nullptr) return;
  const uint32_t mode = *g_enable_flag != 0 ? 1 : 2;
  SetPassMode(wave->WaveState(), mode);
  SetPassMode(wave->WaveDebugState(), mode);
}

void WaveEffect::Update() {
  WaveEntryRenderer* wave = Renderer();
  if (wave != nullptr && IsEnabled() != 0) wave->Update();
}

void WaveEffect::RenderFirst() {
  WaveEntryRenderer* wave = Renderer();
  if (wave != nullptr && g_enable_flag != nullptr) RenderIfActive(wave->WaveState());
}

void WaveEffect::RenderSecond() {
  WaveEntryRenderer* wave = Renderer();
  if (wave != nullptr && g_enable_flag != nullptr) RenderIfActive(wave->WaveDebugState());
}

}  // namespace qel
