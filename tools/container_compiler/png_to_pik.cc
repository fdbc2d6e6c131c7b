#include "tools/container_compiler/png_to_pik.h"

#include <png.h>

#include <cstring>

#include "tools/image_writer/pik_writer.h"

namespace tools {
namespace {

// PIK sizes are 16-bit.
constexpr png_uint_32 kMaxSide = 4096;

// The signature, then the first chunk's length and type: IHDR.
constexpr size_t kFirstChunkType = 12;

}  // namespace

bool PngToPik(const std::vector<uint8_t>& png, std::vector<uint8_t>* pik, std::string* error,
              PngSize* size) {
  // libpng takes an ancillary chunk ahead of IHDR (and drops a damaged one),
  // which leaves the first bytes of the file naming another picture than the
  // one decoded. Bytes that are no PNG at all keep libpng's own reason.
  const bool signed_png = png.size() >= 8 && png_sig_cmp(png.data(), 0, 8) == 0;
  if (signed_png && (png.size() < kFirstChunkType + 4 ||
                     std::memcmp(png.data() + kFirstChunkType, "IHDR", 4) != 0)) {
    *error = "not a PNG: the first chunk is not IHDR";
    return false;
  }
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
  if (size != nullptr) *size = {image.width, image.height};
  return true;
}

}  // namespace tools
