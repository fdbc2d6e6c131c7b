// FlipConverter: mirrors the rows (mode 1) or reverses their order (mode 2).
#pragma once

#include <cstdint>

#include "framework/resource/image/pixel_converter.h"

namespace qel {

class FlipConverter : public PixelConverter {
 public:
  FlipConverter(HeapAllocator* heap, int32_t mode);

  [[nodiscard]] bool Setup(const ImageInfo& source_info, const ImageBuffer& source_pixels,
                           const ImageBuffer& source_palette, ImageInfo* target_info,
                           ImageBuffer* target_pixels, ImageBuffer* target_palette) override;

 protected:
  [[nodiscard]] bool ConvertEntry(const ConvertSource& source,
                                  const ConvertTarget& target) override;

 private:
  int32_t mode_;  // 1 mirrors every row, 2 reverses the row order
};

}  // namespace qel
