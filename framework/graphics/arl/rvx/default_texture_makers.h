// The makers of the context's default textures. The effects library, which
// sits above graphics, fills them from the one registration place; while
// they are empty the context's default textures stay empty.
#pragma once

#include <cstdint>

#include "framework/runtime/memory/shared_ref.h"

namespace qel {

class QglBufferAllocator;
class QglTexture;

// A width x height texture of one colour word, through the allocator.
using SolidTextureMaker = SharedRef<QglTexture> (*)(SharedRef<QglBufferAllocator> allocator,
                                                    uint32_t colour, int32_t width,
                                                    int32_t height, uint32_t flags);
// A width x height texture of noise, through the allocator.
using NoiseTextureMaker = SharedRef<QglTexture> (*)(SharedRef<QglBufferAllocator> allocator,
                                                    int32_t width, int32_t height,
                                                    uint32_t flags);

struct DefaultTextureMakers {
  SolidTextureMaker solid = nullptr;
  NoiseTextureMaker noise = nullptr;
};

// Null makers empty the seam again.
void SetDefaultTextureMakers(SolidTextureMaker solid, NoiseTextureMaker noise);
DefaultTextureMakers GetDefaultTextureMakers();

}  // namespace qel
