/*
 * Keeps one process-wide registry of bubbles and panels and turns it, with the draws counted since
 * the last mode update, into modes for the passes. Until a first registration, drawing, mode
 * updates and render requests return at once. UpdateModes reads and clears the draw counts, so a
 * frame's draws must come before it. The installed port forwards calls made for bubble objects to
 * these functions, with the object's address as the id.
 */
#include "framework/effects/entry/panel_instances.h"

#include <map>

#include "framework/drawobj/bubble/bubble_obj.h"
#include "framework/drawobj/bubble/panel_renderer_port.h"
#include "framework/effects/entry/effect_entry_world.h"
#include "framework/effects/entry/entry_render.h"
#include "framework/effects/scene/effect_world_access.h"

namespace qel {
namespace {

// The glass bubbles and the screen copy for refractions rest while no panel
// is registered.
constexpr bool kPanelOnlyRefraction = true;
// The pass flags every panel draw takes.
constexpr int32_t kPanelPassFlags = 4;

// The two counts are derived from the map and must change with it. A kind that is none of the
// three known ones is stored but counted in neither.
struct Registry {
  bool initialised = false;
  std::map<uintptr_t, uint32_t> instances;
  int32_t bubbles = 0;
  int32_t panels = 0;
  uint32_t draws[3] = {};
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

PanelEntryRenderer* Renderer(bool create) {
  EffectEntryWorld* world = GetEffectEntryWorld();
  return world != nullptr ? world->GetPanelRenderer(create) : nullptr;
}

}  // namespace

void PanelInstances::Register(uintptr_t id, uint32_t kind) {
  Registry& r = TheRegistry();
  // The flag is set even if no renderer came back, so creation is requested once, and it stays set
  // after the last instance leaves.
  if (!r.initialised) {
    (void)Renderer(true);
    r.initialised = true;
  }
  // A duplicate id keeps its first kind and leaves the counts alone.
  if (!r.instances.emplace(id, kind).second) return;
  if (kind == kBubble || kind == kBubbleVariant) {
    ++r.bubbles;
  } else if (kind == kPanel) {
    ++r.panels;
  }
}

void PanelInstances::Unregister(uintptr_t id) {
  Registry& r = TheRegistry();
  auto found = r.instances.find(id);
  if (found == r.instances.end()) return;
  const uint32_t kind = found->second;
  if ((kind == kBubble || kind == kBubbleVariant) && r.bubbles > 0) --r.bubbles;
  if (kind == kPanel && r.panels > 0) --r.panels;
  r.instances.erase(found);
}

void PanelInstances::DrawInstance(PanelInstanceRecord* record, uint32_t kind) {
  Registry& r = TheRegistry();
  // The bound on kind also keeps the index into draws valid below.
  if (!r.initialised || r.instances.empty() || kind > kPanel) return;
  PanelEntryRenderer* renderer = Renderer(false);
  if (renderer != nullptr && record != nullptr) {
    if (kind == kPanel) {
      renderer->DrawPanel(record, record->PanelGlowAmount() > 0.0f, kPanelPassFlags);
    } else {
      renderer->DrawBubble(record, kind, nullptr);
    }
  }
  // Counts the request even when there was no renderer or record, so UpdateModes still sees it as
  // a draw.
  ++r.draws[kind];
}

void PanelInstances::UpdateModes() {
  Registry& r = TheRegistry();
  if (!r.initialised) return;
  const bool drew = r.draws[0] != 0 || r.draws[1] != 0 || r.draws[2] != 0;
  const uint32_t m = r.instances.empty() || !drew ? 2 : 1;
  // Cleared before the world is looked up, so draws do not carry over into a later call when it is
  // missing.
  r.draws[0] = r.draws[1] = r.draws[2] = 0;
  EffectEntryWorld* world = GetEffectEntryWorld();
  if (world == nullptr) return;
  SetPassMode(world->CaptureReflectionsState(), m);
  PanelEntryRenderer* renderer = world->GetPanelRenderer(false);
  // With two bubbles registered and drawn but no panel, m is 1 for the reflection capture and the
  // opaque pass, while the screen copy, glass and panel passes get 2.
  const uint32_t refraction = kPanelOnlyRefraction && r.panels == 0 ? 2 : m;
  SetPassMode(world->CopyScreenForRefractionsState(), refraction);
  if (renderer == nullptr) return;
  SetPassMode(renderer->GlassState(), refraction);
  SetPassMode(renderer->PanelState(), r.panels > 0 ? m : 2);
  SetPassMode(renderer->OpaqueState(), m);
}

void PanelInstances::RenderWorld() {
  if (!TheRegistry().initialised) return;
  if (EffectEntryWorld* world = GetEffectEntryWorld(); world != nullptr) {
    RenderIfActive(world->CaptureReflectionsState());
  }
}

void PanelInstances::RenderPanels() {
  if (!TheRegistry().initialised) return;
  EffectEntryWorld* world = GetEffectEntryWorld();
  if (world == nullptr) return;
  RenderIfActive(world->CopyScreenForRefractionsState());
  if (PanelEntryRenderer* renderer = world->GetPanelRenderer(false); renderer != nullptr) {
    RenderIfActive(renderer->GlassState());
    RenderIfActive(renderer->OpaqueState());
    RenderIfActive(renderer->PanelState());
  }
}

bool PanelInstances::IsInitialised() { return TheRegistry().initialised; }
int32_t PanelInstances::BubbleCount() { return TheRegistry().bubbles; }
int32_t PanelInstances::PanelCount() { return TheRegistry().panels; }
int32_t PanelInstances::InstanceCount() {
  return static_cast<int32_t>(TheRegistry().instances.size());
}
uint32_t PanelInstances::DrawCount(uint32_t kind) {
  return kind <= kPanel ? TheRegistry().draws[kind] : 0;
}
// The next Register then asks for the panel renderer again.
void PanelInstances::ResetForTesting() { TheRegistry() = Registry(); }

void PanelInstances::InstallPort() {
  PanelRendererPort port;
  port.register_instance = [](BubbleObj* instance, int32_t kind) {
    // The address serves only as a key. An object must be unregistered before its memory is
    // reused, or a new one at the same address counts as a duplicate and keeps the old kind.
    Register(reinterpret_cast<uintptr_t>(instance), static_cast<uint32_t>(kind));
  };
  port.unregister_instance = [](BubbleObj* instance) {
    Unregister(reinterpret_cast<uintptr_t>(instance));
  };
  port.draw_instance = [](BubbleObj* instance, int32_t kind) {
    if (instance != nullptr) DrawInstance(instance->GetRecord(), static_cast<uint32_t>(kind));
  };
  port.draw_bubble = [](PanelInstanceRecord* record, int32_t kind, RenderState* pass) {
    // A record drawn straight into a pass goes past the registry.
    PanelEntryRenderer* renderer = Renderer(false);
    if (renderer != nullptr && record != nullptr) {
      renderer->DrawBubble(record, static_cast<uint32_t>(kind), pass);
    }
  };
  InstallPanelRendererPort(port);
}

}  // namespace qel
