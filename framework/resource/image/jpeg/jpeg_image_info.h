// The image information of a JPEG image: the base record and two properties
// of the frame, answered through the property queries.
#pragma once

#include <cstdint>

#include "framework/resource/image/image_info.h"

namespace qel {

class JpegImageInfo final : public ImageInfo {
 public:
  // Property keys.
  static constexpr uint32_t kProgressive = 0;        // GetBoolProperty
  static constexpr uint32_t kChromaSubsampling = 1;  // GetIntProperty

  // Chroma subsampling kinds of three-component frames (sampling factors of
  // the first component; the other two 1 x 1).
  static constexpr int32_t kChroma420 = 0;  // 2 x 2
  static constexpr int32_t kChroma422 = 1;  // 2 x 1
  static constexpr int32_t kChroma444 = 2;  // 1 x 1
  static constexpr int32_t kChromaOther = -1;

  JpegImageInfo() = default;

  bool GetBoolProperty(uint32_t id, bool* value) const override;
  bool GetIntProperty(uint32_t id, int32_t* value) const override;

  bool progressive = false;
  int32_t chroma_subsampling = kChromaOther;
};

}  // namespace qel
