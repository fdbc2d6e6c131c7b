// EffectTextureRef: a texture handed around by the effects, either as a GPU
// texture object (a counted SharedRef) or as a counted Surface; both empty
// means no texture. It is the shader bindings' TextureSource: one record.
// The record owns one use of `texture` and one reference of `surface`.
#pragma once

#include "framework/graphics/arl/rvx/shader_binding.h"

namespace qel {

using EffectTextureRef = TextureSource;

// Drops the surface reference, then the texture use, and leaves the record
// empty.
void ReleaseEffectTexture(EffectTextureRef* ref);

}  // namespace qel
