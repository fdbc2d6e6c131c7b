/*
 * Holds the global schedule and world and controls their lifetime through the installed hooks.
 * Creation makes the schedule first because the world is built over it, and destruction goes the
 * other way round.
 */
#include "framework/effects/scene/effect_world_access.h"

#include "framework/graphics/arl/rvx/qgl_result.h"

namespace qel {
namespace {

EffectWorldHooks g_hooks;
SharedRef<EffectSceneLists> g_scene_lists;
EffectWorld* g_world = nullptr;

}  // namespace

void SetEffectWorldHooks(const EffectWorldHooks& hooks) { g_hooks = hooks; }
const EffectWorldHooks& GetEffectWorldHooks() { return g_hooks; }

SharedRef<EffectSceneLists>& GetEffectSceneLists() { return g_scene_lists; }
EffectWorld*& GetEffectWorld() { return g_world; }

EffectEntryWorld* GetEffectEntryWorld() {
  if (g_world == nullptr || g_hooks.entry == nullptr) return nullptr;
  return g_hooks.entry(g_world);
}

int32_t CreateEffectWorld() {
  MustTest<SharedRef<EffectSceneLists>> made_g_scene_lists = MakeShared<EffectSceneLists>();
  g_scene_lists = made_g_scene_lists ? made_g_scene_lists.Take() : nullptr;
  // An earlier world is destroyed before its pointer is cleared, so a repeated call replaces it.
  if (g_world != nullptr && g_hooks.destroy != nullptr) g_hooks.destroy(g_world);
  g_world = nullptr;
  if (g_scene_lists && g_hooks.create != nullptr) g_world = g_hooks.create(g_scene_lists);
  // Without hooks there is no world to make; with them, none made means no
  // room for it.
  const bool made = g_scene_lists && (g_hooks.create == nullptr || g_world != nullptr);
  return made ? 0 : kQglErrorNoMemory;
}

void DestroyEffectWorld() {
  if (g_world != nullptr) {
    if (g_hooks.destroy != nullptr) g_hooks.destroy(g_world);
    g_world = nullptr;
  }
  // Drops only this reference; the schedule lives on while another counted holder remains.
  g_scene_lists = nullptr;
}

}  // namespace qel
