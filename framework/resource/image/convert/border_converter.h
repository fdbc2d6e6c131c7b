// BorderConverter: an RGBA8888 copy framed by border pixels that repeat the edge
// pixels with alpha 0.
#pragma once

#include <cstdint>

#include "framework/resource/image/pixel_converter.h"

namespace qel {

class BorderConverter : public PixelConverter {
 public:
  BorderConverter(HeapAllocator* heap, int32_t border);

  [[nodiscard]] bool Setup(const ImageInfo& source_info, const ImageBuffer& source_pixels,
                           const ImageBuffer& source_palette, ImageInfo* target_info,
                           ImageBuffer* target_pixels, ImageBuffer* target_palette) override;

 protected:
  [[nodiscard]] bool ConvertEntry(const ConvertSource& source,
                                  const ConvertTarget& target) override;

 private:
  int32_t border_;
};

}  // namespace qel
