/*
 * Keeps one process-wide set of switches and uses them to gate the earth pass and the page-turn
 * frame. Renderers are looked up without creation, so these steps never bring one into being.
 */
#include "framework/effects/world/effect_switches.h"

#include "framework/effects/scene/effect_world_access.h"
#include "framework/effects/world/effect_world.h"

namespace qel {

EffectSwitches& GetEffectSwitches() {
  static EffectSwitches switches;
  return switches;
}

namespace EarthEffect {

void SetMode() {
  EffectSwitches& s = GetEffectSwitches();
  if (s.earth_enabled == 0) return;
  const uint32_t mode = s.earth_users > 0 && s.earth_wanted != 0 ? EffectSceneLists::kActive
                                                                 : EffectSceneLists::kParked;
  // Cleared before the early returns below, so a wish lasts for one enabled call even when there
  // is no world or renderer.
  s.earth_wanted = 0;
  EffectWorld* world = GetEffectWorld();
  if (world == nullptr) return;
  const SharedRef<EarthRenderer>& earth = world->GetEarthRenderer(false);
  if (!earth) return;
  if (RenderState* state = earth->EarthState()) state->mode = mode;
}

void RenderPasses() {
  const EffectSwitches& s = GetEffectSwitches();
  if (s.earth_enabled == 0 || s.earth_users < 1) return;
  EffectWorld* world = GetEffectWorld();
  if (world == nullptr || !world->SceneLists()) return;
  const SharedRef<EarthRenderer>& earth = world->GetEarthRenderer(false);
  if (!earth) return;
  RenderState* state = earth->EarthState();
  // Tests state, not the mode field that SetMode writes, so setting the mode alone does not get
  // the pass rendered here.
  if (state == nullptr || state->state != EffectSceneLists::kActive) return;
  world->SceneLists()->Render(state);
}

}  // namespace EarthEffect

void PageTurnFrame() {
  EffectSwitches& s = GetEffectSwitches();
  if (s.page_turn_enabled != 0 && s.page_turn_skip == 0) {
    if (EffectWorld* world = GetEffectWorld()) {
      if (const SharedRef<PageTurnRenderer>& turn = world->GetPageTurnRenderer(false)) {
        turn->Frame();
      }
    }
  }
  // Cleared on every call, even with the effect disabled, so a skip cannot linger until it is
  // enabled.
  s.page_turn_skip = 0;
}

}  // namespace qel
