// Reads a PNG file back as RGBA rows, for tests that look at shown frames.
#pragma once

#include <png.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace qel::test {

struct PngPixels {
  bool ok = false;
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> rgba;
  // RGBA bytes as one word, red in the low byte.
  uint32_t At(uint32_t x, uint32_t y) const {
    uint32_t word = 0;
    std::memcpy(&word, &rgba[(static_cast<size_t>(y) * width + x) * 4], 4);
    return word;
  }
};

inline PngPixels ReadPng(const std::string& path) {
  PngPixels result;
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return result;
  image.format = PNG_FORMAT_RGBA;
  result.width = image.width;
  result.height = image.height;
  result.rgba.resize(PNG_IMAGE_SIZE(image));
  result.ok = png_image_finish_read(&image, nullptr, result.rgba.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return result;
}

}  // namespace qel::test
