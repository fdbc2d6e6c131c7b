// CopyConverter: the valid rectangle of the source as it is (a crop).
#pragma once

#include <cstdint>

#include "framework/resource/image/pixel_converter.h"

namespace qel {

class CopyConverter : public PixelConverter {
 public:
  explicit CopyConverter(HeapAllocator* heap);

  [[nodiscard]] bool Setup(const ImageInfo& source_info, const ImageBuffer& source_pixels,
                           const ImageBuffer& source_palette, ImageInfo* target_info,
                           ImageBuffer* target_pixels, ImageBuffer* target_palette) override;

 protected:
  [[nodiscard]] bool ConvertEntry(const ConvertSource& source,
                                  const ConvertTarget& target) override;

};

}  // namespace qel
