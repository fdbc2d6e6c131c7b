// The DXT compressors: RGBA8888 (linear, not cropped) to Dxt1, Dxt3 or Dxt5,
// the target padded to a power-of-two size of at least 4 in each direction.
#pragma once

#include <cstdint>

#include "framework/resource/image/pixel_converter.h"

namespace qel {

class ToDxtConverter : public PixelConverter {
 public:
  [[nodiscard]] bool Setup(const ImageInfo& source_info, const ImageBuffer& source_pixels,
                           const ImageBuffer& source_palette, ImageInfo* target_info,
                           ImageBuffer* target_pixels, ImageBuffer* target_palette) override;

 protected:
  // `option`: 0 and 2 cluster fit, 1 range fit, 3 iterative cluster fit.
  ToDxtConverter(HeapAllocator* heap, int32_t format, uint32_t option)
      : PixelConverter(heap), format_(format), option_(option) {}

  [[nodiscard]] bool ConvertEntry(const ConvertSource& source,
                                  const ConvertTarget& target) override;
  bool ReadsFromValidOrigin() const override { return false; }

 private:
  int32_t format_;
  uint32_t option_;
};

class ToDxt1Converter final : public ToDxtConverter {
 public:
  ToDxt1Converter(HeapAllocator* heap, uint32_t option);
};

class ToDxt3Converter final : public ToDxtConverter {
 public:
  ToDxt3Converter(HeapAllocator* heap, uint32_t option);
};

class ToDxt5Converter final : public ToDxtConverter {
 public:
  ToDxt5Converter(HeapAllocator* heap, uint32_t option);
};

}  // namespace qel
