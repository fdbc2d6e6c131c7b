// The makers of the context's default textures, and the loader of effect
// texture files. The effects library, which sits above graphics, fills them
// from the one registration place; while they are empty the context's
// default textures stay empty and no effect file loads.
#pragma once

#include <cstdint>

#include "framework/runtime/memory/shared_ref.h"

namespace qel {

class QglBufferAllocator;
class QglTexture;
class String;
struct TextureSource;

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

// Empties `target` (texture and surface released), then loads the image
// file at `path` into it: as a new texture object, or as a surface of the
// default pool when `as_surface` is set. A file that does not load leaves
// an empty texture object (or no surface); nothing is reported.
using EffectTextureFileLoader = void (*)(TextureSource* target, const String& path,
                                         bool as_surface);
// Null empties the seam again.
void SetEffectTextureFileLoader(EffectTextureFileLoader loader);
EffectTextureFileLoader GetEffectTextureFileLoader();

}  // namespace qel
