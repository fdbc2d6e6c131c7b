#include "framework/graphics/surface/pixel_copy.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "framework/graphics/surface/pixel_format.h"
#include "framework/graphics/surface/surface_result.h"
#include "framework/resource/image/pixel_format.h"

namespace qel {
namespace {

// Spreads the low 16 bits of v to the even bits.
uint64_t Spread(uint32_t v) {
  uint64_t x = v & 0xFFFF;
  x = (x | (x << 8)) & 0x00FF00FF;
  x = (x | (x << 4)) & 0x0F0F0F0F;
  x = (x | (x << 2)) & 0x33333333;
  x = (x | (x << 1)) & 0x55555555;
  return x;
}

// The parts of the index that depend on x alone and on y alone: the two
// never share a bit, so the index is their sum.
uint64_t ColumnPart(uint32_t x, uint32_t w, uint32_t h, uint32_t m) {
  const uint32_t low = (1u << m) - 1;
  return (uint64_t{x & ~(h - 1)} << m) | (Spread(x & low) << 1);
}
uint64_t RowPart(uint32_t y, uint32_t w, uint32_t h, uint32_t m) {
  const uint32_t low = (1u << m) - 1;
  return (uint64_t{y & ~(w - 1)} << m) | Spread(y & low);
}

uint32_t SmallerHighBit(uint32_t w, uint32_t h) {
  return std::min(HighestBitIndex(w), HighestBitIndex(h));
}

// Writes the first `sw` x `sh` elements of a `w` x `h` grid.
template <size_t kBytes>
void Swizzle(uint8_t* destination, const uint8_t* source, uint32_t w, uint32_t h, uint32_t sw,
             uint32_t sh, size_t source_pitch) {
  const uint32_t m = SmallerHighBit(w, h);
  std::vector<uint64_t> columns(sw);
  for (uint32_t x = 0; x < sw; ++x) columns[x] = ColumnPart(x, w, h, m) * kBytes;
  uint32_t y = 0;
  if (m >= 1) {
    // Two rows at a time: (x, y) and (x, y + 1) are neighbours in memory.
    for (; y + 1 < sh; y += 2) {
      const uint8_t* row0 = source + y * source_pitch;
      const uint8_t* row1 = row0 + source_pitch;
      uint8_t* out = destination + RowPart(y, w, h, m) * kBytes;
      for (uint32_t x = 0; x < sw; ++x) {
        uint8_t* at = out + columns[x];
        std::memcpy(at, row0 + x * kBytes, kBytes);
        std::memcpy(at + kBytes, row1 + x * kBytes, kBytes);
      }
    }
  }
  for (; y < sh; ++y) {
    const uint8_t* row = source + y * source_pitch;
    uint8_t* out = destination + RowPart(y, w, h, m) * kBytes;
    for (uint32_t x = 0; x < sw; ++x) std::memcpy(out + columns[x], row + x * kBytes, kBytes);
  }
}

uint32_t Clamped(int32_t value, uint32_t limit) {
  return std::min(static_cast<uint32_t>(std::max(value, 0)), limit);
}

}  // namespace

uint64_t SwizzledElementIndex(uint32_t x, uint32_t y, uint32_t w, uint32_t h) {
  const uint32_t m = SmallerHighBit(w, h);
  return ColumnPart(x, w, h, m) + RowPart(y, w, h, m);
}

int32_t CopyToSwizzled(const PixelFormatInfo& surface, void* destination, const void* source,
                       int32_t width, int32_t height, int32_t source_pitch) {
  return CopyPartToSwizzled(surface, destination, source, width, height, width, height,
                            source_pitch);
}

int32_t CopyPartToSwizzled(const PixelFormatInfo& surface, void* destination, const void* source,
                           int32_t width, int32_t height, int32_t source_width,
                           int32_t source_height, int32_t source_pitch) {
  const int32_t format = surface.GetFormat();
  size_t bytes = 0;
  uint32_t w = static_cast<uint32_t>(std::max(width, 1));
  uint32_t h = static_cast<uint32_t>(std::max(height, 1));
  uint32_t sw = Clamped(source_width, w);
  uint32_t sh = Clamped(source_height, h);
  if (format == PixelFormat::Rgba8888 || format == PixelFormat::Bgra8888) {
    bytes = 4;
  } else if (pixel_format::IsBlock(format) && format != PixelFormat::Block17 &&
             format != PixelFormat::Block19) {
    bytes = format == PixelFormat::Dxt1 ? 8 : 16;
    w = (w + 3) / 4;
    h = (h + 3) / 4;
    sw = (sw + 3) / 4;
    sh = (sh + 3) / 4;
  } else {
    return kSurfaceErrorNotPossible;
  }
  if (destination == nullptr || source == nullptr) return kSurfaceErrorInvalidArgument;
  const size_t pitch = source_pitch > 0 ? static_cast<size_t>(source_pitch) : sw * bytes;
  auto* out = static_cast<uint8_t*>(destination);
  const auto* in = static_cast<const uint8_t*>(source);
  switch (bytes) {
    case 4: Swizzle<4>(out, in, w, h, sw, sh, pitch); break;
    case 8: Swizzle<8>(out, in, w, h, sw, sh, pitch); break;
    default: Swizzle<16>(out, in, w, h, sw, sh, pitch); break;
  }
  return kSurfaceOk;
}

int32_t CopyToTiled(const PixelFormatInfo& surface, void* destination, const void* source,
                    int32_t width, int32_t height, int32_t source_pitch) {
  return CopyPartToTiled(surface, destination, source, width, height, width, height,
                         source_pitch);
}

int32_t CopyPartToTiled(const PixelFormatInfo& surface, void* destination, const void* source,
                        int32_t width, int32_t height, int32_t source_width,
                        int32_t source_height, int32_t source_pitch) {
  const int32_t format = surface.GetFormat();
  if (destination == nullptr || source == nullptr) return kSurfaceErrorInvalidArgument;
  const uint32_t w = static_cast<uint32_t>(std::max(width, 0));
  const uint32_t h = static_cast<uint32_t>(std::max(height, 0));
  const uint32_t sw = Clamped(source_width, w);
  const uint32_t sh = Clamped(source_height, h);
  uint32_t tile_row_bytes = 0;
  uint32_t tile_rows = 0;
  uint32_t grid_row_bytes = 0;
  uint32_t rows = 0;
  uint32_t row_bytes = 0;
  if (pixel_format::IsBlock(format)) {
    const uint32_t block_bytes = format == PixelFormat::Dxt1 ? 8 : 16;
    tile_row_bytes = 8 * block_bytes;
    tile_rows = 8;
    grid_row_bytes = w / 4 * block_bytes;
    rows = (sh + 3) / 4;
    row_bytes = (sw + 3) / 4 * block_bytes;
  } else {
    tile_row_bytes = surface.GetByteSize(32);
    tile_rows = 32;
    grid_row_bytes = surface.GetByteSize(w);
    rows = sh;
    row_bytes = surface.GetByteSize(sw);
  }
  if (tile_row_bytes == 0) return kSurfaceErrorNotPossible;
  // Only whole tiles lie in the level: rows and columns past the last whole
  // one have no place.
  const uint32_t tiles_across = grid_row_bytes / tile_row_bytes;
  rows = std::min(rows, (pixel_format::IsBlock(format) ? h / 4 : h) / tile_rows * tile_rows);
  row_bytes = std::min(row_bytes, tiles_across * tile_row_bytes);
  const size_t pitch = source_pitch > 0 ? static_cast<size_t>(source_pitch) : row_bytes;
  const size_t tile_bytes = size_t{tile_row_bytes} * tile_rows;
  auto* out = static_cast<uint8_t*>(destination);
  const auto* in = static_cast<const uint8_t*>(source);
  for (uint32_t y = 0; y < rows; ++y) {
    const uint8_t* row = in + y * pitch;
    uint8_t* tile_row = out + (y / tile_rows) * tiles_across * tile_bytes +
                        (y % tile_rows) * size_t{tile_row_bytes};
    for (uint32_t column = 0, tx = 0; column < row_bytes; column += tile_row_bytes, ++tx) {
      std::memcpy(tile_row + tx * tile_bytes, row + column,
                  std::min(tile_row_bytes, row_bytes - column));
    }
  }
  return kSurfaceOk;
}

}  // namespace qel
