// What the in-place image fuzz targets share: the image opens over the input
// and every entry it hands out (pixels and palette) lies inside the input; a
// failed open or a failed decode leaves its code.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "framework/resource/image/image.h"
#include "framework/resource/image/image_result.h"

namespace fuzz {

inline int FuzzInPlace(const uint8_t* data, size_t size, int32_t format) {
  // A block of its own, at the alignment texture files are kept at.
  const size_t rounded = (size + 63) / 64 * 64;
  if (size == 0) return 0;
  auto* block = static_cast<uint8_t*>(std::aligned_alloc(64, rounded));
  if (block == nullptr) return 0;
  for (size_t i = 0; i < size; ++i) block[i] = data[i];
  {
    // Cleared first, so that only this open's own code counts.
    static_cast<void>(qel::SetImageError(qel::kImageOk));
    qel::SharedRef<qel::Image> image =
        qel::Image::CreateFromMemory(block, static_cast<uint32_t>(size), nullptr, format);
    if (!image) {
      if (qel::GetImageError() == 0) std::abort();
    } else {
      // The entry selected now must lie inside the input, or its failed
      // decode leave its code.
      const auto check_selected = [&]() {
        static_cast<void>(qel::SetImageError(qel::kImageOk));
        const qel::ImageEntry entry = image->GetPixels();
        if (entry.data == nullptr) {
          if (qel::GetImageError() == 0) std::abort();
          return;
        }
        if (entry.data < block || entry.data + entry.size > block + size) std::abort();
      };
      // The picture a caller asks for first, whatever the counts say.
      check_selected();
      uint32_t levels = 0;
      uint32_t pages = 0;
      image->GetLevelCount(&levels, &pages);
      for (uint32_t page = 0; page < pages && page < 4; ++page) {
        for (uint32_t level = 0; level < levels && level < 16; ++level) {
          if (!image->SelectLevel(static_cast<int32_t>(level), static_cast<int32_t>(page))) continue;
          check_selected();
        }
      }
      // No palette is no failure; one handed out lies inside the input too.
      const qel::ImageEntry palette = image->GetPalette();
      if (palette.data != nullptr &&
          (palette.data < block || palette.data + palette.size > block + size)) {
        std::abort();
      }
    }
  }
  std::free(block);
  return 0;
}

}  // namespace fuzz
