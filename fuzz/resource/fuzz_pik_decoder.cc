// The PIK reader on any input: the chunk walk, the header and the in-place
// entries. Every entry handed out must lie inside the input.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "framework/resource/image/image.h"
#include "framework/resource/image/image_result.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> pik(data, data + size);
  if (pik.empty()) return 0;
  qel::SharedRef<qel::Image> image =
      qel::Image::CreateFromMemory(pik.data(), static_cast<uint32_t>(pik.size()), nullptr, 6);
  if (!image) return 0;
  uint32_t levels = 0;
  uint32_t pages = 0;
  image->GetLevelCount(&levels, &pages);
  const uint8_t* begin = pik.data();
  const uint8_t* end = begin + pik.size();
  for (uint32_t page = 0; page < pages && page < 4; ++page) {
    for (uint32_t level = 0; level < levels && level < 4; ++level) {
      if (!image->SelectLevel(static_cast<int32_t>(level), static_cast<int32_t>(page))) continue;
      const qel::ImageEntry entry = image->GetPixels();
      if (entry.data == nullptr) continue;
      Check(entry.data >= begin && entry.data + entry.size <= end);
    }
  }
  const qel::ImageEntry palette = image->GetPalette();
  if (palette.data != nullptr) Check(palette.data >= begin && palette.data + palette.size <= end);
  return 0;
}
