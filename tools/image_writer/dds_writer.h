// Writes DDS files for tests and fuzz seeds: the 128-byte header with the
// fields the reader takes (size, depth, level count, pixel-format block,
// caps2), then the level data as given.
#pragma once

#include <cstdint>
#include <vector>

namespace qrt::tools {

struct DdsImage {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t depth = 0;
  uint32_t mip_count = 0;  // as written; 0 reads as one level
  uint32_t format_flags = 0x4;
  uint32_t four_cc = 0x31545844;  // "DXT1"
  uint32_t bit_count = 0;
  uint32_t masks[4] = {0, 0, 0, 0};  // red, green, blue, alpha
  uint32_t caps2 = 0;
  // The data after the header: face by face, each face its levels from the
  // largest.
  std::vector<uint8_t> data;
};

inline constexpr uint32_t kDdsFourCcDxt1 = 0x31545844;
inline constexpr uint32_t kDdsFourCcDxt3 = 0x33545844;
inline constexpr uint32_t kDdsFourCcDxt5 = 0x35545844;

// A file of `levels` levels of `format_bytes(w, h)` bytes each, filled with
// a pattern, for the usual formats: "dxt1", "dxt3", "dxt5", "rgba", "bgra",
// "rgb", "alpha", "luminance".
DdsImage MakeDds(const char* kind, uint32_t width, uint32_t height, uint32_t levels,
                 uint32_t faces = 1);

std::vector<uint8_t> WriteDds(const DdsImage& image);

}  // namespace qrt::tools
