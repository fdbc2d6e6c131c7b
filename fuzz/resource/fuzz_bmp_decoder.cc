// The BMP decoder on any input: the header read, the whole decode, and a
// clipped, scaled row-mode decode. Input: an 8-byte control head (scale mode,
// clip x, y, width, height, output width, output height, unused), then the
// BMP data. Nothing may crash, overrun or hang; a failure leaves a code.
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
  if (size < 8) return 0;
  const uint8_t* head = data;
  // The BMP gets a block of its own, so that reads past it are caught.
  const std::vector<uint8_t> bmp(data + 8, data + size);
  if (bmp.empty()) return 0;
  const auto bytes = static_cast<uint32_t>(bmp.size());
  {
    qel::SharedRef<qel::Image> image = qel::Image::CreateFromMemory(bmp.data(), bytes, nullptr, 5);
    if (!image) {
      Check(qel::GetImageError() != 0);
      return 0;
    }
    const qel::ImageEntry pixels = image->GetPixels();
    if (pixels.data != nullptr) Check(pixels.size > 0);
  }
  qel::SharedRef<qel::Image> image = qel::Image::CreateFromMemory(bmp.data(), bytes, nullptr, 5);
  if (!image) return 0;
  static_cast<void>(image->SetClipRect(head[1] % 64, head[2] % 64, head[3] % 64 + 1,
                                       head[4] % 64 + 1));
  static_cast<void>(image->SetOutputSize(head[5] % 64 + 1, head[6] % 64 + 1, head[0] % 9));
  const qel::ImageEntry pixels = image->GetPixels();
  if (pixels.data != nullptr) {
    int32_t w = 0;
    int32_t h = 0;
    image->GetOutputSize(&w, &h);
    Check(uint64_t{pixels.size} >= image->GetRowPitch(0) * static_cast<uint64_t>(h));
  }
  return 0;
}
