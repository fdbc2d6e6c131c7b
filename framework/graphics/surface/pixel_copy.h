// Writing linear rows into the swizzled and tiled layouts.
//
// Swizzled: elements (pixels of formats 4 and 6, 4 x 4 blocks of formats
// 16, 18 and 20) of a W x H grid (powers of two after padding) in Morton
// order: with m the smaller of HighestBitIndex(W) and HighestBitIndex(H),
// element (x, y) goes to ((x & ~(H - 1)) << m) | ((y & ~(W - 1)) << m) |
// the interleave of the low m bits, bit i of x to bit 2i + 1 and bit i of y
// to bit 2i.
// Tiled: 32 x 32-pixel tiles, row by row (a row of tiles is W / 32 tiles),
// each tile's 32 rows of 32 pixels one after the other; only whole tiles are
// written. Block formats tile their 4 x 4 blocks the same way, 8 x 8 blocks
// to a tile.
#pragma once

#include <cstdint>

namespace qel {

class PixelFormatInfo;

// Width and height are pixels of the level written (the grid: powers of two
// for the swizzled layout, multiples of 32 for the tiled one). A source pitch
// of 0 means rows without padding; for the block formats the pitch is the
// bytes from one row of blocks to the next. Answers 0, or 0x80AF2203 (nothing
// written) for a format it cannot take.
[[nodiscard]] int32_t CopyToSwizzled(const PixelFormatInfo& surface, void* destination,
                                     const void* source, int32_t width, int32_t height,
                                     int32_t source_pitch = 0);
[[nodiscard]] int32_t CopyToTiled(const PixelFormatInfo& surface, void* destination,
                                  const void* source, int32_t width, int32_t height,
                                  int32_t source_pitch = 0);

// The same for a picture smaller than the level: `source_width` x
// `source_height` pixels (clamped to the level) land in the level's top-left
// corner and nothing else is written, so that no source row or column past
// the picture is read. Partial tiles are written as far as the picture goes.
[[nodiscard]] int32_t CopyPartToSwizzled(const PixelFormatInfo& surface, void* destination,
                                         const void* source, int32_t width, int32_t height,
                                         int32_t source_width, int32_t source_height,
                                         int32_t source_pitch);
[[nodiscard]] int32_t CopyPartToTiled(const PixelFormatInfo& surface, void* destination,
                                      const void* source, int32_t width, int32_t height,
                                      int32_t source_width, int32_t source_height,
                                      int32_t source_pitch);

// The swizzled element index of (x, y) in a w x h grid.
uint64_t SwizzledElementIndex(uint32_t x, uint32_t y, uint32_t w, uint32_t h);

}  // namespace qel
