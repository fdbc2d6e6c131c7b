/*
 * Fills two tables of function pointers, the effect hooks and the graphics seam, so that their
 * callers can create, destroy and query the world without knowing its type. Cameras cross the seam
 * as untyped pointers: GetCamera hands them out and the other camera functions cast them back.
 */
#include "framework/effects/world/register_effect_world.h"

#include "framework/effects/scene/effect_world_access.h"
#include "framework/effects/world/effect_world.h"
#include "framework/effects/world/effect_world_entry.h"
#include "framework/graphics/surface/graphics_seams.h"
#include "platform/kernel/tov_kernel.h"

namespace qel {

namespace {

EffectWorld* CreateWorld(const SharedRef<EffectSceneLists>& lists) {
  GlobalPtr<EffectWorld> world = MakeGlobal<EffectWorld>(lists);
  if (world == nullptr) {
    tovKernelPrintf("[ERROR]%s\n", "CreateEffectWorld: no memory for the effect world");
    return nullptr;
  }
  // Detach gives up ownership, so the world lives until DestroyWorld deletes it.
  return world.Detach();
}

void DestroyWorld(EffectWorld* world) { delete world; }

EffectEntryWorld* EntryOf(EffectWorld* world) { return EffectWorldEntry::Of(world); }

// The cast is unchecked, so the pointer must be one that GetCamera returned and not null.
EffectCamera* CameraOf(void* camera) { return static_cast<EffectCamera*>(camera); }

void* GetCamera(int32_t index) {
  EffectWorld* world = GetEffectWorld();
  if (world == nullptr) return nullptr;
  // Index 0 is the world's camera; any other value, not just 1, gives the frame camera.
  return index == 0 ? world->Camera().Get() : world->FrameCamera().Get();
}

void UpdateProjection(void* camera, float scale) { CameraOf(camera)->UpdateProjection(scale); }

EffectCameraLens GetLens(void* camera) {
  const CameraFrustum& frustum = CameraOf(camera)->Frustum();
  EffectCameraLens lens;
  lens.near_distance = frustum.near_plane;
  lens.far_distance = frustum.far_plane;
  lens.field_of_view = frustum.field_of_view;
  lens.mode = static_cast<int32_t>(frustum.fov_axis);
  return lens;
}

// Of the arguments only the aspect reaches the camera; the rest are there to fit the seam's
// signature.
void SetFrustum(void* camera, const Matrix4&, const float[4], float aspect) {
  CameraOf(camera)->SetAspect(aspect);
}

}  // namespace

void RegisterEffectWorld() {
  EffectWorldHooks hooks;
  hooks.create = &CreateWorld;
  hooks.destroy = &DestroyWorld;
  hooks.entry = &EntryOf;
  SetEffectWorldHooks(hooks);
  // Starts from the seam as it stands, so entries not assigned below keep their present values.
  EffectWorldSeam seam = GetEffectWorldSeam();
  seam.create_world = &CreateEffectWorld;
  seam.destroy_world = &DestroyEffectWorld;
  seam.get_camera = &GetCamera;
  seam.update_projection = &UpdateProjection;
  seam.get_lens = &GetLens;
  seam.set_frustum = &SetFrustum;
  SetEffectWorldSeam(seam);
}

}  // namespace qel
