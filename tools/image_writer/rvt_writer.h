// Writes RVT texture files for tests and fuzz seeds: the 32-byte header, one
// 32-byte entry per texture, then the data section (each texture's data on a
// 64-byte boundary, the 16-entry palettes, then the 256-entry palettes last).
#pragma once

#include <cstdint>
#include <vector>

namespace qrt::tools {

struct RvtTexture {
  uint32_t type = 0x60000000;  // linear
  uint32_t format = 0x0C000000;
  uint16_t width = 0;
  uint16_t height = 0;
  uint8_t levels = 1;
  uint32_t flags = 0;
  uint32_t palette_index = 0xFFFFFFFF;
  std::vector<uint8_t> data;
};

struct RvtFile {
  std::vector<RvtTexture> textures;
  std::vector<std::vector<uint8_t>> palettes16;   // 64 bytes each
  std::vector<std::vector<uint8_t>> palettes256;  // 1024 bytes each
  uint32_t version = 0x10000003;
};

// Where the parts of a written file lie.
struct RvtLayout {
  uint32_t data_offset = 0;
  uint32_t data_size = 0;
  std::vector<uint32_t> texture_offsets;
};

std::vector<uint8_t> WriteRvt(const RvtFile& file, RvtLayout* layout = nullptr);

}  // namespace qrt::tools
