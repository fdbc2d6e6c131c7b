// The image pipeline from memory on any input: detection, a clip, an output
// size and scale mode, then every converter over the result. Input: an 8-byte
// control head (scale mode, clip x, y, width, height, output width, output
// height, converter options), then the image. A failed open and a failed
// decode of the image leave their code.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "framework/resource/image/image.h"
#include "framework/resource/image/image_converters.h"
#include "framework/resource/image/image_result.h"

namespace {

void Touch(const qel::SharedRef<qel::Image>& image) {
  if (!image) return;
  const qel::ImageEntry pixels = image->GetPixels();
  if (pixels.data != nullptr && pixels.size > 0) {
    volatile uint8_t last = pixels.data[pixels.size - 1];
    static_cast<void>(last);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 8) return 0;
  const uint8_t* head = data;
  const std::vector<uint8_t> bytes(data + 8, data + size);
  if (bytes.empty()) return 0;
  // Cleared before each call, so that only that call's own code counts.
  static_cast<void>(qel::SetImageError(qel::kImageOk));
  qel::SharedRef<qel::Image> image =
      qel::Image::CreateFromMemory(bytes.data(), static_cast<uint32_t>(bytes.size()), nullptr);
  if (!image) {
    if (qel::GetImageError() == 0) std::abort();
    return 0;
  }
  static_cast<void>(image->SetClipRect(head[1] % 32, head[2] % 32, head[3] % 32 + 1,
                                       head[4] % 32 + 1));
  static_cast<void>(image->SetOutputSize(head[5] % 32 + 1, head[6] % 32 + 1, head[0] % 9));
  const uint32_t option = head[7] % 5;
  static_cast<void>(qel::SetImageError(qel::kImageOk));
  if (image->GetPixels().data == nullptr && qel::GetImageError() == 0) std::abort();
  Touch(image);
  for (const int32_t target : {4, 16, 18, 20}) {
    Touch(qel::CreatePixelConverter(image, target, option));
  }
  Touch(qel::CreateBorderConverter(image, head[7] % 3));
  Touch(qel::CreateResizeConverter(image, head[6] % 16 + 1, head[5] % 16 + 1, head[7] % 9));
  Touch(qel::CreateRotateConverter(image, head[7] % 4));
  Touch(qel::CreateFlipConverter(image, head[7] % 3));
  Touch(qel::CreateRotateConverter(qel::CreatePixelConverter(image, 4, 0), 1));
  return 0;
}
