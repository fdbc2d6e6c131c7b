// Where the texels of a description lie in memory, and the reading of one
// level into tight rows.
//
// Levels follow each other from the address: level k takes
// (pitch >> k, at least 1) x (height >> k, at least 1) bytes, where the pitch
// is the bytes of row_length texels; a level of a block format takes its
// whole blocks ((width / 4) >> k by (height / 4) >> k, each at least 1, the
// quarters rounded up). Inside a level:
// - linear: rows at the level's pitch (for 4 x 4 block formats a row of
//   blocks spans four texel rows of the pitch);
// - swizzled: elements (texels, or blocks for the block formats) of a
//   W x H grid in Morton order: with m the smaller of the highest set bits of
//   W and H, element (x, y) lies at ((x & ~(H - 1)) << m) | ((y & ~(W - 1))
//   << m) | the interleave of the low m bits, bit i of x going to bit 2i + 1
//   and bit i of y to bit 2i;
// - tiled: tiles of 32 x 32 texels (8 x 8 blocks) one after the other, row
//   by row, each tile's rows one after the other.
// YUV 4:2:0 has one level: the luma plane (height rows at the pitch), then a
// chroma plane of height rows (P2) or two of height / 2 rows (P3), chroma
// rows at ((width / 2) + 7) & ~7 bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gpu/texel_format.h"
#include "platform/gpu/texture_record.h"

namespace platform::gpu {

struct LevelGeometry {
  uint64_t offset = 0;  // from the description's address
  uint64_t bytes = 0;   // what the level takes in memory
  uint32_t pitch = 0;   // bytes from one texel row to the next (linear)
  uint32_t width = 0;   // texels
  uint32_t height = 0;
  uint32_t columns = 0;  // elements across: texels, or blocks
  uint32_t rows = 0;     // elements down
  uint32_t element_bytes = 0;  // 0 for 4-bit texels
  uint32_t row_bytes = 0;      // tight bytes of one row of elements
};

LevelGeometry LevelOf(const TextureDescription& description, const TexelFormat& format,
                      uint32_t level);
// Every byte the description covers, all levels (and chroma planes) included.
uint64_t DescriptionBytes(const TextureDescription& description, const TexelFormat& format);

// Reads one level into `out` as rows of elements without padding (rows of
// `row_bytes`). Bytes beyond `limit` bytes from the address read as zero, so
// that a description larger than its memory never reads past it. False, with
// `out` untouched, for a layout the format cannot take (4-bit texels are
// not swizzled).
bool GatherLevel(const TextureDescription& description, const TexelFormat& format,
                 uint32_t level, uint64_t limit, std::vector<uint8_t>* out);
// Reads element rows [first, first + count) of a level (as LevelOf gives it)
// into `out`, row `first` first, rows `pitch` bytes apart (0: `row_bytes`),
// reading zero past `limit` as GatherLevel does; not for YUV. Levels that
// lie wholly inside `limit` move whole runs (and, swizzled, whole 4 x 4
// squares) at a time.
bool GatherRows(const TextureDescription& description, const TexelFormat& format,
                const LevelGeometry& level, uint32_t first, uint32_t count, uint64_t limit,
                uint8_t* out, uint64_t pitch = 0);
// The reverse: writes tight rows back into the level's place (read-back of
// GL-written memory). Bytes beyond `limit` are not written.
bool ScatterLevel(const TextureDescription& description, const TexelFormat& format,
                  uint32_t level, uint64_t limit, const std::vector<uint8_t>& rows);

// The element index of (x, y) in a swizzled grid of w x h elements.
uint64_t SwizzledIndex(uint32_t x, uint32_t y, uint32_t w, uint32_t h);

}  // namespace platform::gpu
