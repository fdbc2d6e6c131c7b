#include "framework/graphics/surface/pixel_copy.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "framework/graphics/surface/pixel_format.h"
#include "framework/graphics/surface/surface_result.h"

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

template <size_t kBytes>
void Swizzle(uint8_t* destination, const uint8_t* source, uint32_t w, uint32_t h,
             size_t source_pitch) {
  const uint32_t m = SmallerHighBit(w, h);
  std::vector<uint64_t> columns(w);
  for (uint32_t x = 0; x < w; ++x) columns[x] = ColumnPart(x, w, h, m) * kBytes;
  uint32_t y = 0;
  if (m >= 1) {
    // Two rows at a time: (x, y) and (x, y + 1) are neighbours in memory.
    for (; y + 1 < h; y += 2) {
      const uint8_t* row0 = source + y * source_pitch;
      const uint8_t* row1 = row0 + source_pitch;
      uint8_t* out = destination + RowPart(y, w, h, m) * kBytes;
      for (uint32_t x = 0; x < w; ++x) {
        uint8_t* at = out + columns[x];
        std::memcpy(at, row0 + x * kBytes, kBytes);
        std::memcpy(at + kBytes, row1 + x * kBytes, kBytes);
      }
    }
  }
  for (; y < h; ++y) {
    const uint8_t* row = source + y * source_pitch;
    uint8_t* out = destination + RowPart(y, w, h, m) * kBytes;
    for (uint32_t x = 0; x < w; ++x) std::memcpy(out + columns[x], row + x * kBytes, kBytes);
  }
}

}  // namespace

uint64_t SwizzledElementIndex(uint32_t x, uint32_t y, uint32_t w, uint32_t h) {
  const uint32_t m = SmallerHighBit(w, h);
  return ColumnPart(x, w, h, m) + RowPart(y, w, h, m);
}

int32_t CopyToSwizzled(const PixelFormatInfo& surface, void* destination, const void* source,
                       int32_t width, int32_t height, int32_t source_pitch) {
  const int32_t format = surface.GetFormat();
  size_t bytes = 0;
  uint32_t w = static_cast<uint32_t>(std::max(width, 1));
  uint32_t h = static_cast<uint32_t>(std::max(height, 1));
  if (format == pixel_format::kRgba8888 || format == pixel_format::kBgra8888) {
    bytes = 4;
  } else if (pixel_format::IsBlock(format) && format != 17 && format != 19) {
    bytes = format == pixel_format::kDxt1 ? 8 : 16;
    w = (w + 3) / 4;
    h = (h + 3) / 4;
  } else {
    return kSurfaceErrorNotPossible;
  }
  if (destination == nullptr || source == nullptr) return kSurfaceErrorInvalidArgument;
  const size_t pitch = source_pitch > 0 ? static_cast<size_t>(source_pitch) : w * bytes;
  auto* out = static_cast<uint8_t*>(destination);
  const auto* in = static_cast<const uint8_t*>(source);
  switch (bytes) {
    case 4: Swizzle<4>(out, in, w, h, pitch); break;
    case 8: Swizzle<8>(out, in, w, h, pitch); break;
    default: Swizzle<16>(out, in, w, h, pitch); break;
  }
  return kSurfaceOk;
}

int32_t CopyToTiled(const PixelFormatInfo& surface, void* destination, const void* source,
                    int32_t width, int32_t height, int32_t source_pitch) {
  const int32_t format = surface.GetFormat();
  if (destination == nullptr || source == nullptr) return kSurfaceErrorInvalidArgument;
  const bool block = pixel_format::IsBlock(format);
  uint32_t tile_row_bytes = 0;
  uint32_t tile_rows = 0;
  uint32_t rows = 0;
  uint32_t row_bytes = 0;
  if (block) {
    const uint32_t block_bytes = format == pixel_format::kDxt1 ? 8 : 16;
    tile_row_bytes = 8 * block_bytes;
    tile_rows = 8;
    rows = static_cast<uint32_t>(std::max(height, 0)) / 4;
    row_bytes = static_cast<uint32_t>(std::max(width, 0)) / 4 * block_bytes;
  } else {
    tile_row_bytes = surface.GetByteSize(32);
    tile_rows = 32;
    rows = static_cast<uint32_t>(std::max(height, 0));
    row_bytes = surface.GetByteSize(static_cast<uint32_t>(std::max(width, 0)));
  }
  if (tile_row_bytes == 0) return kSurfaceErrorNotPossible;
  const uint32_t tiles_across = row_bytes / tile_row_bytes;
  const uint32_t tiles_down = rows / tile_rows;
  const size_t pitch = source_pitch > 0 ? static_cast<size_t>(source_pitch) : row_bytes;
  const size_t tile_bytes = size_t{tile_row_bytes} * tile_rows;
  auto* out = static_cast<uint8_t*>(destination);
  const auto* in = static_cast<const uint8_t*>(source);
  for (uint32_t y = 0; y < tiles_down * tile_rows; ++y) {
    const uint8_t* row = in + y * pitch;
    uint8_t* tile_row = out + (y / tile_rows) * tiles_across * tile_bytes +
                        (y % tile_rows) * size_t{tile_row_bytes};
    for (uint32_t tx = 0; tx < tiles_across; ++tx) {
      std::memcpy(tile_row + tx * tile_bytes, row + tx * size_t{tile_row_bytes}, tile_row_bytes);
    }
  }
  return kSurfaceOk;
}

}  // namespace qel
