#include "tools/container_compiler/png_to_pik.h"

#include <png.h>

#include <cstring>

#include "tools/image_writer/pik_writer.h"

namespace tools {
namespace {

// PIK sizes are 16-bit.
constexpr png_uint_32 kMaxSide = 4096;

}  // namespace

bool PngToPik(const std::vector<uint8_t>& png, std::vector<uint8_t>* pik, std::string* error) {
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&image, png.data(), png.size()) == 0) {
    *error = std::string("not a PNG: ") + image.message;
    return false;
  }
  if (image.width == 0 || image.height == 0 || image.width > kMaxSide ||
      image.height > kMaxSide) {
    png_image_free(&image);
    *error = "PNG size outside 1..4096";
    return false;
  }
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0) {
    *error = std::string("PNG not decoded: ") + image.message;
    png_image_free(&image);
    return false;
  }
  qrt::tools::PikBlock block;
  block.format = 3;
  block.width = static_cast<uint16_t>(image.width);
  block.height = static_cast<uint16_t>(image.height);
  block.entries.push_back(std::move(pixels));
  *pik = qrt::tools::WritePikImage(block);
  return true;
}

}  // namespace tools
