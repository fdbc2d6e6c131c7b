// What the full-screen passes of the texture operations and the blur set
// before they draw: the capability numbers, face mask and filter code they
// pass to the context and to textures.
#pragma once

#include <cstdint>

#include "framework/graphics/arl/rvx/qgl_context.h"
#include "framework/graphics/arl/rvx/qgl_texture.h"

namespace qel {

inline constexpr uint32_t kPassBlending = 0;
inline constexpr uint32_t kPassDepthTest = 3;
inline constexpr uint32_t kPassBothFaces = 3;
inline constexpr uint32_t kPassLinearFilter = 1;

// Depth writes off on both faces and the depth test off.
inline void DisableDepth(QglContext* context) {
  context->SetDepthWrite(0, kPassBothFaces);
  context->Disable(kPassDepthTest);
}

// Linear filters for minification (`mip` switches mipmapping) and
// magnification.
inline void SetLinearFilters(const SharedRef<QglTexture>& texture, uint8_t mip) {
  texture->SetMinFilter(kPassLinearFilter, mip);
  texture->SetMagFilter(kPassLinearFilter);
}

}  // namespace qel
