// The container compiler's "pik:" images: any bytes given as the PNG of a
// texture are converted or refused with a reason, and what is converted must
// open with the framework's own PIK reader at the size the converter read.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/resource/image/image.h"
#include "tools/container_compiler/png_to_pik.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> png(data, data + size);
  std::vector<uint8_t> pik;
  std::string error;
  tools::PngSize picture;
  if (!tools::PngToPik(png, &pik, &error, &picture)) {
    Check(!error.empty() && pik.empty());
    return 0;
  }
  Check(picture.width >= 1 && picture.height >= 1);
  qel::SharedRef<qel::Image> image =
      qel::Image::CreateFromMemory(pik.data(), static_cast<uint32_t>(pik.size()), nullptr, 6);
  Check(static_cast<bool>(image));
  int32_t w = 0;
  int32_t h = 0;
  image->GetOutputSize(&w, &h);
  Check(static_cast<uint32_t>(w) == picture.width && static_cast<uint32_t>(h) == picture.height);
  const qel::ImageEntry pixels = image->GetPixels();
  Check(pixels.data != nullptr && pixels.size == uint64_t{picture.width} * picture.height * 4);
  return 0;
}
