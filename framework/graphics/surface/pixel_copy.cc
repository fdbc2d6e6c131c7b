#include "framework/graphics/surface/pixel_copy.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

bool IsPowerOfTwo(uint32_t v) { return v != 0 && (v & (v - 1)) == 0; }

// Writes the aligned 4 x 4 square of elements whose top-left element is at
// `rows` (rows `pitch` apart) to `out`: in a power-of-two grid with m >= 2
// its 16 elements lie together, y's bit before x's at each level.
template <size_t kBytes>
inline void SwizzleSquare(uint8_t* out, const uint8_t* rows, size_t pitch) {
#if defined(__SSE2__)
  if constexpr (kBytes == 4) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows + pitch));
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows + 2 * pitch));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows + 3 * pitch));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi32(a, b));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), _mm_unpacklo_epi32(c, d));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 32), _mm_unpackhi_epi32(a, b));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 48), _mm_unpackhi_epi32(c, d));
    return;
  }
#endif
  for (uint32_t i = 0; i < 16; ++i) {
    const uint32_t dx = ((i >> 1) & 1) | ((i >> 2) & 2);
    const uint32_t dy = (i & 1) | ((i >> 1) & 2);
    std::memcpy(out + i * kBytes, rows + dy * pitch + dx * kBytes, kBytes);
  }
}

// Writes the first `sw` x `sh` elements of a `w` x `h` grid: whole aligned
// squares where the grid allows, then what is left element by element.
template <size_t kBytes>
void Swizzle(uint8_t* destination, const uint8_t* source, uint32_t w, uint32_t h, uint32_t sw,
             uint32_t sh, size_t source_pitch) {
  const uint32_t m = SmallerHighBit(w, h);
  std::vector<uint64_t> columns(sw);
  for (uint32_t x = 0; x < sw; ++x) columns[x] = ColumnPart(x, w, h, m) * kBytes;
  auto element_rows = [&](uint32_t y, uint32_t from_x) {
    const uint8_t* row = source + y * source_pitch;
    uint8_t* out = destination + RowPart(y, w, h, m) * kBytes;
    for (uint32_t x = from_x; x < sw; ++x) std::memcpy(out + columns[x], row + x * kBytes, kBytes);
  };
  uint32_t y = 0;
  if (m >= 2 && IsPowerOfTwo(w) && IsPowerOfTwo(h)) {
    const uint32_t whole_columns = sw & ~3u;
    for (; y + 4 <= sh; y += 4) {
      const uint8_t* rows = source + y * source_pitch;
      uint8_t* out = destination + RowPart(y, w, h, m) * kBytes;
      for (uint32_t x = 0; x < whole_columns; x += 4) {
        SwizzleSquare<kBytes>(out + columns[x], rows + x * kBytes, source_pitch);
      }
      for (uint32_t k = 0; k < 4 && whole_columns < sw; ++k) element_rows(y + k, whole_columns);
    }
  }
  for (; y < sh; ++y) element_rows(y, 0);
}

// Writes `rows` rows of `row_bytes` into tiles of `tile_rows` rows of
// `run` bytes (kRun when it is known here), a band of tiles at a time and
// each tile from its first row to its last, so that the writes go forward
// through memory while the band's source rows stay in the cache.
template <uint32_t kRun>
void Tile(uint8_t* out, const uint8_t* in, uint32_t rows, uint32_t row_bytes, size_t pitch,
          uint32_t tile_rows, uint32_t tiles_across, uint32_t run = kRun) {
  const size_t tile_bytes = size_t{run} * tile_rows;
  for (uint32_t band = 0; band < rows; band += tile_rows) {
    const uint32_t band_rows = std::min(tile_rows, rows - band);
    uint8_t* band_out = out + size_t{band / tile_rows} * tiles_across * tile_bytes;
    for (uint32_t column = 0, tx = 0; column < row_bytes; column += run, ++tx) {
      const uint8_t* from = in + band * pitch + column;
      uint8_t* to = band_out + tx * tile_bytes;
      const uint32_t bytes = std::min(run, row_bytes - column);
      if (kRun != 0 && bytes == kRun) {
        for (uint32_t r = 0; r < band_rows; ++r) std::memcpy(to + r * kRun, from + r * pitch, kRun);
      } else {
        for (uint32_t r = 0; r < band_rows; ++r) std::memcpy(to + r * run, from + r * pitch, bytes);
      }
    }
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
  auto* out = static_cast<uint8_t*>(destination);
  const auto* in = static_cast<const uint8_t*>(source);
  switch (tile_row_bytes) {
    case 32: Tile<32>(out, in, rows, row_bytes, pitch, tile_rows, tiles_across); break;
    case 64: Tile<64>(out, in, rows, row_bytes, pitch, tile_rows, tiles_across); break;
    case 128: Tile<128>(out, in, rows, row_bytes, pitch, tile_rows, tiles_across); break;
    default: Tile<0>(out, in, rows, row_bytes, pitch, tile_rows, tiles_across, tile_row_bytes); break;
  }
  return kSurfaceOk;
}

}  // namespace qel
