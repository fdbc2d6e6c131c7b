#include "framework/drawobj/font/sys_font_bitmap.h"

#include <algorithm>
#include <cstring>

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

// One pixel of the buffer, in its format.
class Target {
 public:
  explicit Target(const SysGlyphBuffer& buffer) : buffer_(buffer) {}

  void Add(int32_t row, int32_t column, uint32_t value) const {
    if (value == 0) return;
    uint8_t* line = buffer_.pixels + static_cast<ptrdiff_t>(row) * buffer_.stride;
    if (buffer_.pixel_format == kSysFontPixel8) {
      line[column] = static_cast<uint8_t>(std::min<uint32_t>(255, line[column] + value));
      return;
    }
    uint8_t& byte = line[column >> 1];
    const int shift = (column & 1) ? 4 : 0;
    const uint32_t sum = std::min<uint32_t>(15, ((byte >> shift) & 0xF) + value);
    byte = static_cast<uint8_t>((byte & ~(0xF << shift)) | (sum << shift));
  }

 private:
  const SysGlyphBuffer& buffer_;
};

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

  const uint32_t fraction = static_cast<uint32_t>(buffer.x) & 63;
  const int64_t first_column = int64_t{buffer.x >> 6} + glyph.left;
  const int64_t first_row = int64_t{buffer.y >> 6} - glyph.top;
  const bool four_bit = buffer.pixel_format == kSysFontPixel4;
  const int32_t source_stride = four_bit ? glyph.pitch : glyph.width;
  const Target target(buffer);

  for (int32_t i = 0; i < glyph.rows; ++i) {
    const int64_t row = first_row + i;
    if (row < clip_top) continue;
    if (row >= clip_bottom) break;
    const uint8_t* source = glyph.pixels + static_cast<ptrdiff_t>(i) * source_stride;
    for (int32_t j = 0; j < glyph.width; ++j) {
      const int64_t column = first_column + j;
      if (column >= clip_right) break;
      const uint32_t s = four_bit ? (source[j >> 1] >> ((j & 1) ? 4 : 0)) & 0xF : source[j];
      const uint32_t p = (s * fraction) >> 6;
      const int64_t right = column + 1;
      // The right part stays inside the clip, which lies inside the buffer.
      const bool right_inside = right >= clip_left && right < clip_right;
      if (column >= clip_left) {
        target.Add(static_cast<int32_t>(row), static_cast<int32_t>(column), s - p);
      }
      if (right_inside) target.Add(static_cast<int32_t>(row), static_cast<int32_t>(right), p);
    }
  }
}

}  // namespace qel
