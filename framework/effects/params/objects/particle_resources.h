// ParticleResources: the GPU resources both particle patterns draw with,
// built once by the particle module and shared through a SharedRef: the
// per-particle vertex format, the unit quad and its indices, the
// iridescence, radius, rotation-table and arctangent-ramp textures and the
// particle program set. It owns every reference it holds; its destructor
// lets them go from the last field to the second, the rotation table's
// surface before its texture.
#pragma once

#include <cstdint>

#include "framework/graphics/arl/rvx/qgl_buffer_allocator.h"
#include "framework/graphics/arl/rvx/qgl_index_buffer.h"
#include "framework/graphics/arl/rvx/qgl_texture.h"
#include "framework/graphics/arl/rvx/qgl_vertex_layout.h"
#include "framework/graphics/arl/rvx/shader_binding.h"
#include "framework/runtime/memory/shared_ref.h"
#include "framework/runtime/string/string.h"

namespace qel {

class ParticleProgramSet;

struct ParticleResources : GlobalHeapObject {
  ParticleResources() = default;
  ~ParticleResources();
  ParticleResources(const ParticleResources&) = delete;
  ParticleResources& operator=(const ParticleResources&) = delete;

  uint32_t maxParticles = 0;
  SharedRef<QglVertexLayout> particleLayout;
  SharedRef<QglBufferAllocator> allocator;
  SharedRef<QglVertexLayout> quadLayout;  // the quad's vertex buffer: layout and data
  SharedRef<QglBufferHolder> quadVertices;
  QglIndexBuffer quadIndices{0, nullptr};
  SharedRef<QglTexture> iridescence;
  SharedRef<QglTexture> radius;
  SharedRef<ParticleProgramSet> programs;
  TextureSource rotations;
  SharedRef<QglTexture> atanRamp;
};

// Where the iridescence texture is: for a root on the system volume ("vs0"
// in it), the root + "/particles/textures/proc_iridescent.dds"; any other
// root is a development one, whose particle textures sit in the particle
// development folder + "/proc_iridescent.dds".
[[nodiscard]] int32_t IridescenceTexturePath(String* out, const String& root,
                                             const String& particle_folder);

}  // namespace qel
