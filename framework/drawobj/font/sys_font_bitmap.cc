#include "framework/drawobj/font/sys_font_bitmap.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The pixel formats' reads, and the saturating addition of a run of
// values (each at most 2 x 255, saturated to a byte) into a row of the
// buffer from a column on.
struct Eight {
  static constexpr uint32_t kMax = 255;
  static uint32_t Get(const uint8_t* row, int64_t column) { return row[column]; }
  static void Add(uint8_t* row, int64_t column, uint32_t value) {
    row[column] = static_cast<uint8_t>(std::min<uint32_t>(kMax, row[column] + value));
  }
  static void AddRun(uint8_t* row, int64_t column, const uint8_t* adds, int64_t count) {
    uint8_t* out = row + column;
    int64_t k = 0;
#if defined(__SSE2__)
    for (; k + 16 <= count; k += 16) {
      const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + k));
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(adds + k));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), _mm_adds_epu8(d, a));
    }
    if (k < count) {
      // The last columns through a copy of them.
      uint8_t bytes[16] = {};
      uint8_t tail[16] = {};
      const auto left = static_cast<size_t>(count - k);
      std::memcpy(bytes, out + k, left);
      std::memcpy(tail, adds + k, left);
      const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(tail));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes), _mm_adds_epu8(d, a));
      std::memcpy(out + k, bytes, left);
      return;
    }
#endif
    for (; k < count; ++k) Add(out, k, adds[k]);
  }
};

#if defined(__SSE2__)
// Sixteen 4-bit columns from an even one on, in `bytes` (eight of them):
// the nibbles spread to one byte each, `adds` added with saturation at 15,
// packed again.
inline void AddSixteenNibbles(uint8_t* bytes, const uint8_t* adds) {
  const __m128i low = _mm_set1_epi8(0x0F);
  const __m128i d = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes));
  const __m128i even = _mm_and_si128(d, low);
  const __m128i odd = _mm_and_si128(_mm_srli_epi16(d, 4), low);
  const __m128i pixels = _mm_unpacklo_epi8(even, odd);  // columns in order
  const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(adds));
  const __m128i sum = _mm_min_epu8(_mm_adds_epu8(pixels, a), _mm_set1_epi8(15));
  // Word i holds column 2i in its low byte and 2i + 1 in its high one.
  const __m128i packed =
      _mm_or_si128(_mm_and_si128(sum, _mm_set1_epi16(0x00FF)), _mm_srli_epi16(sum, 4));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(bytes), _mm_packus_epi16(packed, packed));
}
#endif

struct Four {
  static constexpr uint32_t kMax = 15;
  static uint32_t Get(const uint8_t* row, int64_t column) {
    return (row[column >> 1] >> ((column & 1) ? 4 : 0)) & 0xF;
  }
  static void Add(uint8_t* row, int64_t column, uint32_t value) {
    uint8_t& byte = row[column >> 1];
    const int shift = (column & 1) ? 4 : 0;
    const uint32_t sum = std::min<uint32_t>(kMax, ((byte >> shift) & 0xF) + value);
    byte = static_cast<uint8_t>((byte & ~(0xF << shift)) | (sum << shift));
  }
  static void AddRun(uint8_t* row, int64_t column, const uint8_t* adds, int64_t count) {
    int64_t k = 0;
    if ((column & 1) != 0 && count > 0) Add(row, column + k++, adds[0]);
#if defined(__SSE2__)
    for (; k + 16 <= count; k += 16) AddSixteenNibbles(row + ((column + k) >> 1), adds + k);
    if (k < count) {
      // The last columns through a copy of their bytes, the adds past the
      // run 0: a half-used last byte keeps its other nibble.
      uint8_t bytes[8] = {};
      uint8_t tail[16] = {};
      const int64_t left = count - k;
      const size_t used = static_cast<size_t>((left + 1) / 2);
      uint8_t* out = row + ((column + k) >> 1);
      std::memcpy(bytes, out, used);
      std::memcpy(tail, adds + k, static_cast<size_t>(left));
      AddSixteenNibbles(bytes, tail);
      std::memcpy(out, bytes, used);
      return;
    }
#endif
    for (; k < count; ++k) Add(row, column + k, adds[k]);
  }
};

// Each destination column gets its own source pixel's left part and the
// right part of the pixel before it; adding both at once saturates the same
// way as adding them one after the other. A row's additions are worked out
// first, a run at a time, then added into the buffer together.
template <typename Format>
void CompositeRows(const SysFontGlyphImage& glyph, const SysGlyphBuffer& buffer, int64_t clip_left,
                   int64_t clip_top, int64_t clip_right, int64_t clip_bottom) {
  constexpr int64_t kRun = 256;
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
  uint8_t adds[kRun];
  for (int64_t row = row_begin; row < row_end; ++row) {
    const uint8_t* source = glyph.pixels + (row - first_row) * source_stride;
    uint8_t* line = buffer.pixels + row * buffer.stride;
    int64_t j = column_begin - first_column;
    uint32_t carried = j > 0 && j - 1 < width ? (Format::Get(source, j - 1) * fraction) >> 6 : 0;
    for (int64_t run = column_begin; run < column_end; run += kRun) {
      const int64_t count = std::min(kRun, column_end - run);
      // Columns with a source pixel, then (at most one) without.
      const int64_t sourced = std::clamp<int64_t>(width - j, 0, count);
      if (fraction == 0) {
        for (int64_t k = 0; k < sourced; ++k) {
          adds[k] = static_cast<uint8_t>(Format::Get(source, j + k));
        }
      } else {
        for (int64_t k = 0; k < sourced; ++k) {
          const uint32_t s = Format::Get(source, j + k);
          const uint32_t p = (s * fraction) >> 6;
          adds[k] = static_cast<uint8_t>(std::min<uint32_t>(255, s - p + carried));
          carried = p;
        }
      }
      for (int64_t k = sourced; k < count; ++k) {
        adds[k] = static_cast<uint8_t>(carried);
        carried = 0;
      }
      j += count;
      Format::AddRun(line, run, adds, count);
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
