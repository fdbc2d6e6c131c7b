// The effects' two image loaders.
//
// Effect images load quietly: a missing file (the development folders do
// not exist on a unit) leaves an empty texture and logs nothing. A file
// that is there but does not decode logs one line with its path.
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/effects/texture/effect_texture_ref.h"
#include "framework/graphics/arl/rvx/qgl_texture.h"
#include "framework/runtime/memory/shared_ref.h"
#include "framework/runtime/string/string.h"

namespace qel {

// Empties `target`, then loads the image at `path` into it: as a new
// texture object on the GPU context's default allocator, or, with
// `as_surface`, as a surface of the default surface pool (its current
// buffer prepared as a texture). A file that does not load leaves an empty
// texture object (0 x 0 texels), or no surface.
void LoadEffectTextureFile(EffectTextureRef* target, const String& path, bool as_surface);

// Fills `texture` (which must hold an object) with page 0 of every level of
// the image at `path`, its rows placed at the texture's row length, and
// sets its samplers (filter 1, mip filtering for more than one level,
// address mode 5). True when texels were uploaded. False, with the texture
// untouched, for an empty path, a missing or empty file and data that is no
// image; false, with samplers set but no texels, for block-compressed
// (DXT1, DXT3, DXT5) images and images none of whose levels decode. No
// upload reads past the bytes a level's decoded pixels hold.
bool LoadTextureFile(const SharedRef<QglTexture>& texture, const String& path, uint32_t flags);
// The same for an image already in memory; `name` goes into the log line.
bool LoadTextureBytes(const SharedRef<QglTexture>& texture, const uint8_t* data, size_t size,
                      uint32_t flags, const char* name);

// Copies `height` rows of `row_bytes` at `source_pitch` from `source`
// (`source_size` bytes in all) into level `level` of the texture at its row
// length, the rest of the level zero; rows or bytes the source does not
// hold stay zero. 1 when the level was written.
int32_t UploadLevelRows(QglTexture* texture, uint32_t level, const uint8_t* source,
                        uint64_t source_size, uint64_t source_pitch, uint32_t row_bytes,
                        uint32_t height);

}  // namespace qel
