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
// buffer from a column on, one column at a time (for glyphs wider than the
// vector path takes).
struct Eight {
  static constexpr uint32_t kMax = 255;
  static uint32_t Get(const uint8_t* row, int64_t column) { return row[column]; }
  static void Add(uint8_t* row, int64_t column, uint32_t value) {
    row[column] = static_cast<uint8_t>(std::min<uint32_t>(kMax, row[column] + value));
  }
  static void AddRun(uint8_t* row, int64_t column, const uint8_t* adds, int64_t count) {
    uint8_t* out = row + column;
    for (int64_t k = 0; k < count; ++k) Add(out, k, adds[k]);
  }
};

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
    for (int64_t k = 0; k < count; ++k) Add(row, column + k, adds[k]);
  }
};

#if defined(__SSE2__)
// Glyphs up to this width take the vector path below; wider ones the run
// loop after it.
constexpr int64_t kVectorWidth = 512;

// Lanes lo <= lane < hi set.
inline __m128i Lanes(int64_t lo, int64_t hi) {
  const __m128i lane = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  const __m128i below_hi = _mm_cmpgt_epi8(_mm_set1_epi8(static_cast<char>(std::min<int64_t>(hi, 16))), lane);
  const __m128i below_lo = _mm_cmpgt_epi8(_mm_set1_epi8(static_cast<char>(lo)), lane);
  return _mm_andnot_si128(below_lo, below_hi);
}

// Eight bytes of a bitmap from `at`, of which `readable` (at least one) may
// be read: a group that reaches past the bitmap is read through a copy.
inline __m128i LoadEight(const uint8_t* at, int64_t readable) {
  if (readable >= 8) return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(at));
  uint8_t part[8] = {};
  std::memcpy(part, at, static_cast<size_t>(readable));
  return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(part));
}

// The source values of one row, a byte each, into values[0, width) and
// zeros into the 32 bytes after; `readable` bytes of the bitmap lie from
// `source` on.
inline void SpreadFour(const uint8_t* source, int64_t width, int64_t readable, uint8_t* values) {
  const __m128i low = _mm_set1_epi8(0x0F);
  const int64_t bytes = (width + 1) / 2;
  for (int64_t b = 0; b < bytes; b += 8) {
    const __m128i d = LoadEight(source + b, readable - b);
    const __m128i even = _mm_and_si128(d, low);
    const __m128i odd = _mm_and_si128(_mm_srli_epi16(d, 4), low);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(values + 2 * b), _mm_unpacklo_epi8(even, odd));
  }
  _mm_storeu_si128(reinterpret_cast<__m128i*>(values + width), _mm_setzero_si128());
  _mm_storeu_si128(reinterpret_cast<__m128i*>(values + width + 16), _mm_setzero_si128());
}

inline void SpreadEight(const uint8_t* source, int64_t width, int64_t readable, uint8_t* values) {
  for (int64_t b = 0; b < width; b += 8) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(values + b), LoadEight(source + b, readable - b));
  }
  _mm_storeu_si128(reinterpret_cast<__m128i*>(values + width), _mm_setzero_si128());
  _mm_storeu_si128(reinterpret_cast<__m128i*>(values + width + 16), _mm_setzero_si128());
}

// (v x f) >> 6 for sixteen values.
inline __m128i RightParts(__m128i v, __m128i fraction) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i lo = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(v, zero), fraction), 6);
  const __m128i hi = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(v, zero), fraction), 6);
  return _mm_packus_epi16(lo, hi);
}

// adds[k] = s - p of column k's own value s (values[k]) plus p of the value
// before it (values[k - 1]), saturated to a byte, for k in [0, count).
inline void SplitRun(const uint8_t* values, int64_t count, uint32_t fraction, uint8_t* adds) {
  const __m128i f = _mm_set1_epi16(static_cast<int16_t>(fraction));
  for (int64_t k = 0; k < count; k += 16) {
    const __m128i own = _mm_loadu_si128(reinterpret_cast<const __m128i*>(values + k));
    const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(values + k - 1));
    const __m128i sum =
        _mm_adds_epu8(_mm_sub_epi8(own, RightParts(own, f)), RightParts(before, f));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(adds + k), sum);
  }
}

// Sixteen 4-bit columns from an even one on, in `bytes` (eight of them),
// plus the lanes of `adds`, saturating at 15.
inline void AddNibbleLanes(uint8_t* bytes, __m128i adds) {
  const __m128i low = _mm_set1_epi8(0x0F);
  const __m128i d = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes));
  const __m128i even = _mm_and_si128(d, low);
  const __m128i odd = _mm_and_si128(_mm_srli_epi16(d, 4), low);
  const __m128i pixels = _mm_unpacklo_epi8(even, odd);  // columns in order
  const __m128i sum = _mm_min_epu8(_mm_adds_epu8(pixels, adds), _mm_set1_epi8(15));
  // Word i holds column 2i in its low byte and 2i + 1 in its high one.
  const __m128i packed =
      _mm_or_si128(_mm_and_si128(sum, _mm_set1_epi16(0x00FF)), _mm_srli_epi16(sum, 4));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(bytes), _mm_packus_epi16(packed, packed));
}

// Adds adds[0, count) into the 4-bit columns from `column` on of a row of
// `row_bytes` bytes, sixteen columns from an even one at a time; adds[-1]
// and the sixteen past `count` may be read and are never added. A group's
// bytes outside the run are stored back unchanged (0 added); a group that
// would reach past the row goes through a copy of its bytes.
void AddFourRun(uint8_t* row, int64_t row_bytes, int64_t column, const uint8_t* adds,
                int64_t count) {
  const int64_t lead = column & 1;
  const uint8_t* lanes = adds - lead;
  const int64_t n = count + lead;
  for (int64_t g = 0; g < n; g += 16) {
    const __m128i add = _mm_and_si128(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(lanes + g)), Lanes(g == 0 ? lead : 0, n - g));
    const int64_t at = (column - lead + g) >> 1;
    if (row_bytes - at >= 8) {
      AddNibbleLanes(row + at, add);
    } else {
      uint8_t bytes[8] = {};
      const auto used = static_cast<size_t>(row_bytes - at);
      std::memcpy(bytes, row + at, used);
      AddNibbleLanes(bytes, add);
      std::memcpy(row + at, bytes, used);
    }
  }
}

void AddEightRun(uint8_t* row, int64_t row_bytes, int64_t column, const uint8_t* adds,
                 int64_t count) {
  for (int64_t g = 0; g < count; g += 16) {
    const __m128i add = _mm_and_si128(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(adds + g)), Lanes(0, count - g));
    uint8_t* out = row + column + g;
    if (row_bytes - (column + g) >= 16) {
      const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_adds_epu8(d, add));
    } else {
      uint8_t bytes[16] = {};
      const auto used = static_cast<size_t>(row_bytes - (column + g));
      std::memcpy(bytes, out, used);
      const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes), _mm_adds_epu8(d, add));
      std::memcpy(out, bytes, used);
    }
  }
}

// The rows of a glyph no wider than kVectorWidth: each row's values spread
// to a byte each (with a zero before and zeros after), split by the pen's
// fraction, and added sixteen columns at a time.
template <bool kFour>
void CompositeVectorRows(const SysFontGlyphImage& glyph, const SysGlyphBuffer& buffer,
                         int64_t first_column, int64_t first_row, int64_t column_begin,
                         int64_t column_end, int64_t row_begin, int64_t row_end) {
  const uint32_t fraction = static_cast<uint32_t>(buffer.x) & 63;
  const int64_t width = glyph.width;
  const int64_t source_stride = kFour ? glyph.pitch : glyph.width;
  const int64_t row_bytes = kFour ? (width + 1) / 2 : width;
  const int64_t extent = (int64_t{glyph.rows} - 1) * source_stride + row_bytes;
  alignas(16) uint8_t spread[kVectorWidth + 64];
  alignas(16) uint8_t split[kVectorWidth + 64];
  spread[0] = 0;
  split[0] = 0;
  uint8_t* const values = spread + 1;
  const int64_t j = column_begin - first_column;  // source column of the first one drawn
  const int64_t count = column_end - column_begin;
  for (int64_t row = row_begin; row < row_end; ++row) {
    const int64_t offset = (row - first_row) * source_stride;
    if (kFour) {
      SpreadFour(glyph.pixels + offset, width, extent - offset, values);
    } else {
      SpreadEight(glyph.pixels + offset, width, extent - offset, values);
    }
    const uint8_t* adds = values + j;
    if (fraction != 0) {
      SplitRun(values + j, count, fraction, split + 1);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(split + 1 + count), _mm_setzero_si128());
      adds = split + 1;
    }
    uint8_t* line = buffer.pixels + row * buffer.stride;
    if (kFour) {
      AddFourRun(line, buffer.stride, column_begin, adds, count);
    } else {
      AddEightRun(line, buffer.stride, column_begin, adds, count);
    }
  }
}
#endif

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
  if (row_begin >= row_end) return;
#if defined(__SSE2__)
  if (width <= kVectorWidth) {
    CompositeVectorRows<std::is_same_v<Format, Four>>(glyph, buffer, first_column, first_row,
                                                      column_begin, column_end, row_begin,
                                                      row_end);
    return;
  }
#endif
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
