// ResizeConverter: resamples to a size with a scale mode (resample/image_resample.h).
#pragma once

#include <cstdint>

#include "framework/resource/image/pixel_converter.h"

namespace qel {

// The target size and scale mode are fixed at construction, with no setter to change them, so
// another size takes another instance. The decode strategies build one, clear the image error,
// call Convert and read that error if it answers false.
class ResizeConverter : public PixelConverter {
 public:
  ResizeConverter(HeapAllocator* heap, int32_t width, int32_t height, int32_t scale_mode);

  [[nodiscard]] bool Setup(const ImageInfo& source_info, const ImageBuffer& source_pixels,
                           const ImageBuffer& source_palette, ImageInfo* target_info,
                           ImageBuffer* target_pixels, ImageBuffer* target_palette) override;

 protected:
  [[nodiscard]] bool ConvertEntry(const ConvertSource& source,
                                  const ConvertTarget& target) override;

 private:
  int32_t width_;
  int32_t height_;
  int32_t scale_mode_;
};

}  // namespace qel
