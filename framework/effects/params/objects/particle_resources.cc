/*
 * Releases the shared particle resources and chooses where the iridescence texture is loaded from.
 */
#include "framework/effects/params/objects/particle_resources.h"

#include "framework/graphics/surface/surface.h"

namespace qel {

ParticleResources::~ParticleResources() {
  atanRamp = nullptr;
  // The surface's reference is given back by an explicit Release, skipped when no surface was set.
  if (rotations.surface != nullptr) rotations.surface->Release();
  rotations.surface = nullptr;
  rotations.texture = nullptr;
  programs = nullptr;
  radius = nullptr;
  iridescence = nullptr;
  quadIndices = QglIndexBuffer(0, nullptr);
  quadVertices = nullptr;
  quadLayout = nullptr;
  allocator = nullptr;
  particleLayout = nullptr;
}

int32_t IridescenceTexturePath(String* out, const String& root, const String& particle_folder) {
  // Find gives a position, so a match at 0 counts as well.
  if (root.Find("vs0", 0) >= 0) return ConcatPath(out, root, "/particles/textures/proc_iridescent.dds");
  return ConcatPath(out, particle_folder, "/proc_iridescent.dds");
}

}  // namespace qel
