// Writes PIK files: the container the embedded resource containers keep their
// textures in. Tests and fuzz seeds build their images with it, and the
// container compiler writes the updater's textures with it.
//
// A file is laid out as the reader expects it: the 16-byte header, the root
// chunk at 16, then each chunk as its 16-byte header, its payload and its
// children. A block's payload is its 48 bytes of fields, the entry offset
// table, then each entry's data, every entry starting on a 16-byte boundary
// of the payload.
#pragma once

#include <cstdint>
#include <vector>

namespace qrt::tools {

// One chunk of the tree, before layout.
struct PikChunk {
  uint16_t type = 0;
  std::vector<uint8_t> payload;
  std::vector<PikChunk> children;
};

// An image (type 4) or palette (type 5) block.
struct PikBlock {
  uint16_t format = 3;  // the PIK format number (3 = RGBA8888)
  uint16_t order = 0;   // 0 linear, 1 swizzled
  uint16_t width = 0;   // the entry count of a palette block
  uint16_t height = 0;
  uint16_t row_alignment = 1;
  uint16_t row_count_alignment = 1;
  uint16_t level_type = 1;  // 1 mipmap chain
  uint16_t level_count = 1;
  uint16_t frame_type = 0;
  uint16_t frame_count = 1;
  // level_count x frame_count entries, the level running fastest.
  std::vector<std::vector<uint8_t>> entries;
};

// Where the parts of a written file lie (byte offsets in the file).
struct PikLayout {
  uint32_t root = 0;
  uint32_t picture = 0;
  uint32_t image_chunk = 0;
  uint32_t image_payload = 0;
  uint32_t palette_chunk = 0;
  uint32_t palette_payload = 0;
};

// A block's chunk: type 4 or 5 with the fields, table and entry data as
// payload.
PikChunk MakePikBlockChunk(uint16_t type, const PikBlock& block);

// The file of a header and `root` at offset 16.
std::vector<uint8_t> WritePikFile(const PikChunk& root);

// The usual file: a root holding one picture with an image block and, when
// given, a palette block. `layout` (when not null) tells where things lie.
std::vector<uint8_t> WritePikImage(const PikBlock& image, const PikBlock* palette = nullptr,
                                   PikLayout* layout = nullptr);

}  // namespace qrt::tools
