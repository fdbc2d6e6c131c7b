// Writes Windows BMP files for tests and fuzz seeds: any bit count, either
// row order, an optional colour table and channel masks, and info headers of
// 40 bytes or longer versions.
#pragma once

#include <cstdint>
#include <vector>

namespace qrt::tools {

struct BmpImage {
  int32_t width = 0;
  int32_t height = 0;  // written negated for a top-down file
  bool top_down = false;
  uint16_t bit_count = 24;
  uint32_t compression = 0;  // 3 writes the masks after the 40 header bytes
  uint32_t header_size = 40;
  // Colour table entries {blue, green, red, reserved}; colours used is its
  // size unless set.
  std::vector<uint32_t> colours;
  int64_t colors_used = -1;
  uint32_t masks[3] = {0, 0, 0};
  // The pixel rows top to bottom, each row's file bytes without padding
  // (the writer pads them to four bytes).
  std::vector<std::vector<uint8_t>> rows;
  // 0: the offset where the rows start.
  uint32_t data_offset = 0;
};

std::vector<uint8_t> WriteBmp(const BmpImage& image);

// An image of `width` x `height` pixels at `bit_count` (16, 24 or 32) whose
// pixel (x, y) has the file value `pixel(x, y)`.
template <typename PixelValue>
BmpImage MakeBmp(int32_t width, int32_t height, uint16_t bit_count, PixelValue pixel) {
  BmpImage image;
  image.width = width;
  image.height = height;
  image.bit_count = bit_count;
  const int32_t bytes = bit_count / 8;
  for (int32_t y = 0; y < height; ++y) {
    std::vector<uint8_t> row;
    for (int32_t x = 0; x < width; ++x) {
      const uint32_t v = pixel(x, y);
      for (int32_t i = 0; i < bytes; ++i) row.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    image.rows.push_back(row);
  }
  return image;
}

}  // namespace qrt::tools
