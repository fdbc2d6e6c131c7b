// A photograph-like picture for the decoder and surface benchmarks: smooth gradients,
// edges and a little noise, so that the codecs' encoders and decoders work
// as they do on real pictures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qrt::tools {

inline std::vector<uint8_t> PhotoPicture(uint32_t width, uint32_t height, int channels) {
  std::vector<uint8_t> pixels(size_t{width} * height * channels);
  uint32_t noise = 1;
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      noise = noise * 1103515245u + 12345u;
      for (int c = 0; c < channels; ++c) {
        const uint32_t base = (x * (c + 1) / 9 + y * (3 - c) / 7) + ((x / 97 + y / 89) % 2) * 60;
        pixels[(size_t{y} * width + x) * channels + c] = static_cast<uint8_t>(base + ((noise >> 27) & 7));
      }
    }
  }
  return pixels;
}

}  // namespace qrt::tools
