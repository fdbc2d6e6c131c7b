// Requests the drawers' tests hand a drawer.
#pragma once

#include <cstdint>

#include "framework/graphics/drawer/qgl_draw_record.h"

namespace qel::test {

// A request of `kind` drawing one strip of four vertices from `stream`, with
// the textures (null for none).
inline QglDrawRecord StripRequest(uint32_t kind, const QglVertexBuffer* stream,
                                  Surface* const* textures = nullptr, uint32_t texture_count = 0) {
  QglDrawRecord request;
  request.kind = kind;
  request.streams = stream;
  request.streamCount = 1;
  request.indexCount = 4;
  request.textures = textures;
  request.textureCount = texture_count;
  return request;
}

}  // namespace qel::test
