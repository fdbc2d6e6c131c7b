// RotateConverter: turns the picture clockwise by 1 to 3 quarter turns.
#pragma once

#include <cstdint>

#include "framework/resource/image/pixel_converter.h"

namespace qel {

// An odd number of turns swaps width and height: a 640 x 480 picture comes out 480 x 640 after 1
// or 3 turns and keeps 640 x 480 after 2, upside down.
class RotateConverter : public PixelConverter {
 public:
  RotateConverter(HeapAllocator* heap, int32_t quarter_turns);

  [[nodiscard]] bool Setup(const ImageInfo& source_info, const ImageBuffer& source_pixels,
                           const ImageBuffer& source_palette, ImageInfo* target_info,
                           ImageBuffer* target_pixels, ImageBuffer* target_palette) override;

 protected:
  [[nodiscard]] bool ConvertEntry(const ConvertSource& source,
                                  const ConvertTarget& target) override;

 private:
  int32_t quarter_turns_;  // clockwise, 1 to 3
};

}  // namespace qel
