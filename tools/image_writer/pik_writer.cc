/*
 * Turns a tree of chunks into the bytes of a PIK file, with numbers in little-endian order.
 * WritePikImage wraps an image and an optional palette as block chunks under a picture and a root,
 * and WritePikFile puts the file header before the tree, which WriteChunk lays out depth first.
 * Offsets count from their own chunk or payload, so a subtree's bytes do not depend on where it
 * lands.
 */
#include "tools/image_writer/pik_writer.h"

#include <cstddef>
#include <cstring>

namespace qrt::tools {
namespace {

constexpr char kMagic[12] = {'K', 'I', 'P', '.', '0', '0', '.', '1', 'Q', 'R', 'T', 0};
constexpr uint32_t kHeader = 16;
constexpr uint32_t kFieldBytes = 48;

void Put16(std::vector<uint8_t>& out, size_t at, uint16_t v) {
  out[at] = static_cast<uint8_t>(v);
  out[at + 1] = static_cast<uint8_t>(v >> 8);
}

void Put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t AlignUp(uint32_t v, uint32_t a) { return (v + a - 1) / a * a; }

// The header is reserved first and filled last, because the size covers the children too. `start`
// is an index, since growing `out` may move its storage. A leaf with 8 payload bytes gets 24 for
// both its size and its first-child offset.
void WriteChunk(const PikChunk& chunk, std::vector<uint8_t>& out) {
  const size_t start = out.size();
  out.resize(start + kHeader);
  out.insert(out.end(), chunk.payload.begin(), chunk.payload.end());
  const auto first_child = static_cast<uint32_t>(out.size() - start);
  for (const PikChunk& child : chunk.children) WriteChunk(child, out);
  const auto size = static_cast<uint32_t>(out.size() - start);
  Put16(out, start, chunk.type);
  Put32(out, start + 4, size);
  Put32(out, start + 8, first_child);
  Put32(out, start + 12, kHeader);
}

}  // namespace

PikChunk MakePikBlockChunk(uint16_t type, const PikBlock& block) {
  PikChunk chunk;
  chunk.type = type;
  std::vector<uint8_t>& p = chunk.payload;
  const auto count = static_cast<uint32_t>(block.entries.size());
  const uint32_t table = kFieldBytes;
  // With one entry the table ends at 52, so data starts at 64.
  uint32_t data = AlignUp(table + 4 * count, 16);
  p.assign(data, 0);
  Put16(p, 4, block.format);
  Put16(p, 6, block.order);
  Put16(p, 8, block.width);
  Put16(p, 10, block.height);
  Put16(p, 14, block.row_alignment);
  Put16(p, 16, block.row_count_alignment);
  Put32(p, 24, table);
  Put16(p, 40, block.level_type);
  Put16(p, 42, block.level_count);
  Put16(p, 44, block.frame_type);
  Put16(p, 46, block.frame_count);
  for (uint32_t i = 0; i < count; ++i) {
    Put32(p, table + 4 * i, data);
    p.insert(p.end(), block.entries[i].begin(), block.entries[i].end());
    // An 8-byte entry at 64 ends at 72 and is padded to 80. The last entry is padded too, which
    // keeps the next chunk on a 16-byte boundary.
    data = AlignUp(static_cast<uint32_t>(p.size()), 16);
    p.resize(data, 0);
  }
  return chunk;
}

std::vector<uint8_t> WritePikFile(const PikChunk& root) {
  std::vector<uint8_t> out(kHeader, 0);
  std::memcpy(out.data(), kMagic, sizeof(kMagic));
  WriteChunk(root, out);
  return out;
}

std::vector<uint8_t> WritePikImage(const PikBlock& image, const PikBlock* palette,
                                   PikLayout* layout) {
  PikChunk picture;
  picture.type = 3;
  picture.children.push_back(MakePikBlockChunk(4, image));
  if (palette != nullptr) picture.children.push_back(MakePikBlockChunk(5, *palette));
  PikChunk root;
  root.type = 2;
  root.children.push_back(picture);
  if (layout != nullptr) {
    // These sums hold because the root and picture have no payload and the image chunk no
    // children.
    layout->root = kHeader;
    layout->picture = 2 * kHeader;
    layout->image_chunk = 3 * kHeader;
    layout->image_payload = 4 * kHeader;
    if (palette != nullptr) {
      layout->palette_chunk =
          layout->image_chunk + kHeader +
          static_cast<uint32_t>(picture.children[0].payload.size());
      layout->palette_payload = layout->palette_chunk + kHeader;
    }
  }
  return WritePikFile(root);
}

}  // namespace qrt::tools
