#include "framework/drawobj/font/sys_font_bitmap.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace qel {
namespace {

const uint8_t* SourceRow(const SysFontSourceBitmap& source, int32_t row) {
  if (source.pitch >= 0) return source.buffer + static_cast<ptrdiff_t>(row) * source.pitch;
  // An upward flow keeps the top row last in memory.
  const ptrdiff_t stride = -static_cast<ptrdiff_t>(source.pitch);
  return source.buffer + (static_cast<ptrdiff_t>(source.rows) - 1 - row) * stride;
}

uint8_t SourcePixel(const SysFontSourceBitmap& source, const uint8_t* row, int32_t column) {
  if (source.mono) return (row[column >> 3] >> (7 - (column & 7))) & 1 ? 255 : 0;
  return row[column];
}

// The pixel formats' reads and saturating additions.
struct Eight {
  static uint32_t Get(const uint8_t* row, int64_t column) { return row[column]; }
  static void Add(uint8_t* row, int64_t column, uint32_t value) {
    row[column] = static_cast<uint8_t>(std::min<uint32_t>(255, row[column] + value));
  }
};

struct Four {
  static uint32_t Get(const uint8_t* row, int64_t column) {
    return (row[column >> 1] >> ((column & 1) ? 4 : 0)) & 0xF;
  }
  static void Add(uint8_t* row, int64_t column, uint32_t value) {
    uint8_t& byte = row[column >> 1];
    const int shift = (column & 1) ? 4 : 0;
    const uint32_t sum = std::min<uint32_t>(15, ((byte >> shift) & 0xF) + value);
    byte = static_cast<uint8_t>((byte & ~(0xF << shift)) | (sum << shift));
  }
};

// Each destination column gets its own source pixel's left part and the
// right part of the pixel before it; adding both at once saturates the same
// way as adding them one after the other.
template <typename Format>
void CompositeRows(const SysFontGlyphImage& glyph, const SysGlyphBuffer& buffer, int64_t clip_left,
                   int64_t clip_top, int64_t clip_right, int64_t clip_bottom) {
  const uint32_t fraction = static_cast<uint32_t>(buffer.x) & 63;
  const int64_t first_column = int64_t{buffer.x >> 6} + glyph.left;
  const int64_t first_row = int64_t{buffer.y >> 6} - glyph.top;
  const int64_t source_stride = std::is_same_v<Format, Four> ? glyph.pitch : glyph.width;
  const int64_t width = glyph.width;
  const int64_t column_begin = std::max(clip_left, first_column);
  const int64_t column_end = std::min(clip_right, first_column + width + (fraction != 0 ? 1 : 0));
  if (column_begin >= column_end) return;
  const int64_t row_begin = std::max(clip_top, first_row);
  const int64_t row_end = std::min(clip_bottom, first_row + glyph.rows);
  for (int64_t row = row_begin; row < row_end; ++row) {
    const uint8_t* source = glyph.pixels + (row - first_row) * source_stride;
    uint8_t* line = buffer.pixels + row * buffer.stride;
    int64_t j = column_begin - first_column;
    uint32_t carried = j > 0 && j - 1 < width ? (Format::Get(source, j - 1) * fraction) >> 6 : 0;
    for (int64_t column = column_begin; column < column_end; ++column, ++j) {
      const uint32_t s = j < width ? Format::Get(source, j) : 0;
      const uint32_t p = (s * fraction) >> 6;
      const uint32_t add = s - p + carried;
      carried = p;
      if (add != 0) Format::Add(line, column, add);
    }
  }
}

}  // namespace

int32_t SysFontBitmapPitch(uint32_t pixel_format, int32_t width) {
  if (width <= 0) return 0;
  return pixel_format == kSysFontPixel4 ? (width + 1) / 2 : width;
}

void SysFontConvertBitmap(const SysFontSourceBitmap& source, uint32_t pixel_format,
                          uint8_t* destination) {
  const int32_t pitch = SysFontBitmapPitch(pixel_format, source.width);
  for (int32_t row = 0; row < source.rows; ++row) {
    const uint8_t* in = SourceRow(source, row);
    uint8_t* out = destination + static_cast<ptrdiff_t>(row) * pitch;
    if (pixel_format != kSysFontPixel4) {
      if (!source.mono) {
        std::memcpy(out, in, static_cast<size_t>(source.width));
        continue;
      }
      for (int32_t column = 0; column < source.width; ++column) {
        out[column] = SourcePixel(source, in, column);
      }
      continue;
    }
    std::memset(out, 0, static_cast<size_t>(pitch));
    for (int32_t column = 0; column < source.width; ++column) {
      const uint32_t g = SourcePixel(source, in, column);
      const uint32_t level = source.mono ? (g != 0 ? 15 : 0) : (g + 8) / 17;
      out[column >> 1] |= static_cast<uint8_t>(level << ((column & 1) ? 4 : 0));
    }
  }
}

void SysFontComposite(const SysFontGlyphImage& glyph, const SysGlyphBuffer& buffer,
                      const SysFontClip& clip) {
  // The clip never reaches outside the buffer.
  const int64_t clip_left = std::max<int64_t>(clip.x, 0);
  const int64_t clip_top = std::max<int64_t>(clip.y, 0);
  const int64_t clip_right = std::min<int64_t>(int64_t{clip.x} + clip.width, buffer.width);
  const int64_t clip_bottom = std::min<int64_t>(int64_t{clip.y} + clip.height, buffer.height);
  if (clip_left >= clip_right || clip_top >= clip_bottom) return;

  if (buffer.pixel_format == kSysFontPixel4) {
    CompositeRows<Four>(glyph, buffer, clip_left, clip_top, clip_right, clip_bottom);
  } else {
    CompositeRows<Eight>(glyph, buffer, clip_left, clip_top, clip_right, clip_bottom);
  }
}

}  // namespace qel
