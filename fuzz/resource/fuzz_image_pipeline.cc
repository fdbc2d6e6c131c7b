// The image pipeline from memory on any input: detection, a clip, an output
// size and scale mode, then every converter over the result. Input: an 8-byte
// control head (scale mode, clip x, y, width, height, output width, output
// height, converter options), then the image. Every failed open, decode,
// conversion and converted image's decode leaves its own code (the last
// error is cleared before each call), and pixels handed out cover the rows
// they claim.
#include <cstdint>
#include <vector>

#include "framework/resource/image/image.h"
#include "framework/resource/image/image_converters.h"
#include "framework/resource/image/image_result.h"
#include "fuzz/resource/image_fuzz_body.h"

namespace {

// A converter's image, made by `make` with the last error cleared first: an
// empty one must leave its code, one that was made must decode or leave its
// code.
template <typename Make>
qel::SharedRef<qel::Image> Converted(Make make) {
  static_cast<void>(qel::SetImageError(qel::kImageOk));
  qel::SharedRef<qel::Image> image = make();
  if (!image) {
    fuzz::Check(qel::GetImageError() != 0);
    return image;
  }
  fuzz::CheckPixels(image);
  return image;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 8) return 0;
  const uint8_t* head = data;
  const std::vector<uint8_t> bytes(data + 8, data + size);
  if (bytes.empty()) return 0;
  static_cast<void>(qel::SetImageError(qel::kImageOk));
  qel::SharedRef<qel::Image> image =
      qel::Image::CreateFromMemory(bytes.data(), static_cast<uint32_t>(bytes.size()), nullptr);
  if (!image) {
    fuzz::Check(qel::GetImageError() != 0);
    return 0;
  }
  static_cast<void>(image->SetClipRect(head[1] % 32, head[2] % 32, head[3] % 32 + 1,
                                       head[4] % 32 + 1));
  static_cast<void>(image->SetOutputSize(head[5] % 32 + 1, head[6] % 32 + 1, head[0] % 9));
  const uint32_t option = head[7] % 5;
  fuzz::CheckPixels(image);
  // Targets and options beside the ones converters take: those are refused
  // with their code too.
  for (const int32_t target : {4, 16, 18, 20, head[7] % 24}) {
    static_cast<void>(
        Converted([&]() { return qel::CreatePixelConverter(image, target, option); }));
  }
  static_cast<void>(
      Converted([&]() { return qel::CreateBorderConverter(image, head[7] % 4 - 1); }));
  static_cast<void>(Converted([&]() {
    return qel::CreateResizeConverter(image, head[6] % 17, head[5] % 17, head[7] % 10);
  }));
  static_cast<void>(
      Converted([&]() { return qel::CreateRotateConverter(image, head[7] % 5); }));
  static_cast<void>(Converted([&]() { return qel::CreateFlipConverter(image, head[7] % 4); }));
  // A converted image converted again: the second converter decodes the
  // first on demand.
  const qel::SharedRef<qel::Image> rgba =
      Converted([&]() { return qel::CreatePixelConverter(image, 4, 0); });
  if (rgba) {
    static_cast<void>(Converted([&]() { return qel::CreateRotateConverter(rgba, 1); }));
    static_cast<void>(Converted([&]() {
      return qel::CreateResizeConverter(rgba, head[5] % 16 + 1, head[6] % 16 + 1, head[0] % 9);
    }));
  }
  return 0;
}
