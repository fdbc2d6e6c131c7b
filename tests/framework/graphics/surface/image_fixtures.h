// Small encoded images for the surface tests, written by the project's own
// BMP and PIK writers, and the picture values they hold.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/image_writer/bmp_writer.h"
#include "tools/image_writer/pik_writer.h"

namespace qel::test {

// RGBA bytes of pixel (x, y) of the test pictures: every pixel differs from
// its neighbours in each channel, so that a misplaced texel shows.
inline uint32_t PictureRgba(int32_t x, int32_t y) {
  const auto r = static_cast<uint32_t>((x * 37 + y * 11) & 0xFF);
  const auto g = static_cast<uint32_t>((y * 29 + x * 5 + 40) & 0xFF);
  const auto b = static_cast<uint32_t>(((x ^ y) * 13) & 0xFF);
  return r | (g << 8) | (b << 16) | 0xFF000000u;
}

// A 24-bit BMP of the picture (decoded as RGBA8888, alpha 255).
inline std::vector<uint8_t> PictureBmp(int32_t width, int32_t height) {
  return qrt::tools::WriteBmp(qrt::tools::MakeBmp(width, height, 24, [](int32_t x, int32_t y) {
    const uint32_t p = PictureRgba(x, y);
    // File order blue, green, red.
    return ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF);
  }));
}

// A palette BMP of 4 or 8 bits whose pixel (x, y) is index `index(x, y)`,
// with colour i = {i * 16 + 3, 255 - i, i * 7} in red, green, blue.
template <typename Index>
std::vector<uint8_t> PaletteBmp(int32_t width, int32_t height, uint16_t bits, Index index) {
  qrt::tools::BmpImage image;
  image.width = width;
  image.height = height;
  image.bit_count = bits;
  const uint32_t count = bits == 4 ? 16 : 256;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t r = (i * 16 + 3) & 0xFF;
    const uint32_t g = 255 - i;
    const uint32_t b = (i * 7) & 0xFF;
    image.colours.push_back(b | (g << 8) | (r << 16));
  }
  for (int32_t y = 0; y < height; ++y) {
    std::vector<uint8_t> row((bits == 4 ? (width + 1) / 2 : width), 0);
    for (int32_t x = 0; x < width; ++x) {
      const auto v = static_cast<uint8_t>(index(x, y) & (bits == 4 ? 0x0F : 0xFF));
      if (bits == 8) {
        row[x] = v;
      } else {
        // The file keeps the left pixel of a pair in the high nibble.
        row[x / 2] |= (x & 1) == 0 ? static_cast<uint8_t>(v << 4) : v;
      }
    }
    image.rows.push_back(row);
  }
  return qrt::tools::WriteBmp(image);
}

// Bytes of one PIK entry of `width` x `height` texels at `bits` per texel,
// rows tight, each byte from `byte(offset)`.
template <typename Byte>
std::vector<uint8_t> PikEntry(int32_t width, int32_t height, uint32_t bits, Byte byte) {
  std::vector<uint8_t> data((static_cast<size_t>(width) * bits + 7) / 8 * height);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(byte(i));
  return data;
}

}  // namespace qel::test
