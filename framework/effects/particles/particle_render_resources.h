// The GPU resources both particle patterns draw with, built once by the
// particle container into one ParticleResources record (shared through a
// SharedRef): the per-particle stream format, the unit quad on layout kind
// 4 with its six indices, the iridescent texture from a DDS file, the 64 x
// 64 radius texture, the 128 x 1 rotation table and the particle program
// set, with instances for the five programs that draw. No arctangent ramp
// is made: no particle draw binds one.
#pragma once

#include <cstdint>

#include "framework/effects/params/objects/particle_resources.h"
#include "framework/graphics/arl/rvx/qgl_buffer_allocator.h"
#include "framework/runtime/memory/shared_ref.h"
#include "framework/runtime/string/string.h"

namespace qel {

using ParticleRenderResources = ParticleResources;

inline constexpr int32_t kParticleRadiusSize = 64;
inline constexpr uint32_t kParticleQuadLayoutKind = 4;

// Builds the resources for `capacity` particles through `memory` (the GPU
// context's allocator). The iridescent texture comes from `folder` +
// "/particles/textures/proc_iridescent.dds" when `folder` holds "vs0", else
// from the particles development folder + "/proc_iridescent.dds"; a file
// that does not load leaves the texture without texels. Empty when there
// is no GPU context, no memory reference or no memory for the record; any
// other part that cannot be had stays empty and its draws are skipped.
SharedRef<ParticleRenderResources> CreateParticleRenderResources(
    const String& folder, uint32_t capacity, const SharedRef<QglBufferAllocator>& memory);

}  // namespace qel
