// The request a draw object hands its drawer: what to draw (kind), the
// vertex streams, how many indices each gets, and the images and colours the
// kind needs. Draw objects build it on the stack; the drawer only reads it
// and keeps nothing of it.
#pragma once

#include <cstdint>

namespace qel {

class QglIndexBuffer;
class QglVertexBuffer;
class Surface;

class QglDrawRecord {
 public:
  // The kinds.
  static constexpr uint32_t kPlain = 0;  // colour, one image or two images
  static constexpr uint32_t kLines = 1;
  static constexpr uint32_t kShadowedImage = 2;
  static constexpr uint32_t kEmbossedImage = 3;
  static constexpr uint32_t kEmbossedShadowedImage = 4;

  QglDrawRecord() = default;  // every field zero
  virtual ~QglDrawRecord() = default;

  uint32_t kind = 0;
  // streamCount entries; one draw each (two for the shadowed kinds).
  const QglVertexBuffer* streams = nullptr;
  // Kind 0 only: stream i is drawn with index buffer i.
  const QglIndexBuffer* indexBuffers = nullptr;
  uint32_t indexCount = 0;  // indices drawn for each stream
  uint32_t streamCount = 0;
  // textures[0] is the image, textures[1] kind 0's second image.
  Surface* const* textures = nullptr;
  uint32_t textureCount = 0;
  // The image's part to show, in the texture's own 0..1 terms (u, v, width,
  // height); null for the whole image.
  const float* region = nullptr;
  const float* shadowColor = nullptr;  // red, green, blue, alpha: kinds 2 and 4
  uint32_t spare = 0;                  // not read
};

}  // namespace qel
