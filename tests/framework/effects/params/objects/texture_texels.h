// Reading an effect texture's texels back as its store holds them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/graphics/arl/rvx/qgl_texture.h"
#include "framework/graphics/arl/rvx/qgl_texture_store.h"

namespace qel::test {

// Texel (x, y) of level 0, rows at the store's row length.
inline const uint8_t* LevelTexel(const SharedRef<QglTexture>& t, int32_t x, int32_t y) {
  const SharedRef<QglTextureStore>& store = t->GetStore();
  const uint32_t bpp = QglTextureStore::BytesPerTexel(t->GetFormat());
  return store->Data() + store->GetLevel(0).offset +
         (static_cast<size_t>(y) * store->GetRowLength() + x) * bpp;
}

}  // namespace qel::test
