// ToRgba8888Converter: any convertible format to bytes red, green, blue, alpha.
#pragma once

#include <cstdint>

#include "framework/resource/image/pixel_converter.h"

namespace qel {

class ToRgba8888Converter : public PixelConverter {
 public:
  ToRgba8888Converter(HeapAllocator* heap, uint32_t option);

  [[nodiscard]] bool Setup(const ImageInfo& source_info, const ImageBuffer& source_pixels,
                           const ImageBuffer& source_palette, ImageInfo* target_info,
                           ImageBuffer* target_pixels, ImageBuffer* target_palette) override;

 protected:
  [[nodiscard]] bool ConvertEntry(const ConvertSource& source,
                                  const ConvertTarget& target) override;

 private:
  uint32_t option_;  // the DXT option of a DXT source, 0 to 3
};

}  // namespace qel
