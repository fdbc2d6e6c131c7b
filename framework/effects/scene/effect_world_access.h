// The two program-wide handles of the effects: the schedule of render
// passes (a counted reference) and the effect world (a plain pointer that
// owns it), both created by graphics start-up and dropped by its shut-down.
//
// This module makes the schedule; the world itself is built by the world
// module through the hooks below, which it installs at start-up. Until then
// CreateEffectWorld makes the schedule alone and GetEffectWorld answers null,
// so every entry point of the effects does nothing.
//
// Main-loop thread only.
#pragma once

#include "framework/effects/scene/effect_scene_lists.h"
#include "framework/runtime/memory/shared_ref.h"

namespace qel {

class EffectWorld;
class EffectEntryWorld;

struct EffectWorldHooks {
  // Builds the world over a counted copy of the schedule; null on failure.
  EffectWorld* (*create)(const SharedRef<EffectSceneLists>& lists) = nullptr;
  // Destroys and frees a world that `create` made.
  void (*destroy)(EffectWorld* world) = nullptr;
  // What the per-frame entry points ask of the world.
  EffectEntryWorld* (*entry)(EffectWorld* world) = nullptr;
};

// Installs the hooks (default ones remove them).
void SetEffectWorldHooks(const EffectWorldHooks& hooks);
const EffectWorldHooks& GetEffectWorldHooks();

// The global schedule reference; empty before start-up and after shut-down.
SharedRef<EffectSceneLists>& GetEffectSceneLists();
// The global world pointer; null without a world.
EffectWorld*& GetEffectWorld();
// The entry points' view of the world, or null.
EffectEntryWorld* GetEffectEntryWorld();

// Makes a new schedule (dropping any earlier one) and then the world: 0, or
// kQglErrorNoMemory when either could not be made (there is then no world).
int32_t CreateEffectWorld();
// Destroys the world and drops the global schedule reference; the schedule
// frees its passes when that was its last reference. A second call finds
// nothing and does nothing.
void DestroyEffectWorld();

}  // namespace qel
