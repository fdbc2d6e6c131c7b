// The container compiler's "pik:" images: any bytes given as the PNG of a
// texture are converted or refused with a reason, and what is converted must
// open with the framework's own PIK reader at the PNG's size.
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

// The PNG's size from its header chunk (the converter checked it is one).
uint32_t Be32(const std::vector<uint8_t>& bytes, size_t at) {
  return (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) |
         (uint32_t{bytes[at + 2]} << 8) | bytes[at + 3];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> png(data, data + size);
  std::vector<uint8_t> pik;
  std::string error;
  if (!tools::PngToPik(png, &pik, &error)) {
    Check(!error.empty() && pik.empty());
    return 0;
  }
  Check(png.size() >= 24);
  const uint32_t width = Be32(png, 16);
  const uint32_t height = Be32(png, 20);
  qel::SharedRef<qel::Image> image =
      qel::Image::CreateFromMemory(pik.data(), static_cast<uint32_t>(pik.size()), nullptr, 6);
  Check(static_cast<bool>(image));
  int32_t w = 0;
  int32_t h = 0;
  image->GetOutputSize(&w, &h);
  Check(static_cast<uint32_t>(w) == width && static_cast<uint32_t>(h) == height);
  const qel::ImageEntry pixels = image->GetPixels();
  Check(pixels.data != nullptr && pixels.size == uint64_t{width} * height * 4);
  return 0;
}
