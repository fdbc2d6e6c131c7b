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
// buffer from a column on, one column at a time.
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
// The vector path: sixteen destination columns at a time, from an even one
// on in the 4-bit format, worked out in registers from the source rows (a
// row spread through memory and read back at another offset would wait for
// its stores every time).

// Lanes lo <= lane < hi set (both taken within 0..16).
inline __m128i Lanes(int64_t lo, int64_t hi) {
  const __m128i lane = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  const auto bound = [](int64_t v) {
    return _mm_set1_epi8(static_cast<char>(std::clamp<int64_t>(v, 0, 16)));
  };
  return _mm_andnot_si128(_mm_cmpgt_epi8(bound(lo), lane), _mm_cmpgt_epi8(bound(hi), lane));
}

// Eight bytes from `at` into the low half, of which only `readable` (at
// least one) may be read; the others come in as 0.
inline __m128i LoadEight(const uint8_t* at, int64_t readable) {
  if (readable >= 8) return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(at));
  uint64_t bytes = 0;
  for (int64_t k = 0; k < readable; ++k) bytes |= uint64_t{at[k]} << (8 * k);
  return _mm_set_epi64x(0, static_cast<long long>(bytes));
}

// The source values of columns i .. i + 15 of a row (i >= -1), a byte
// each, with column -1 as 0; lanes for columns at or past the row's width
// hold whatever follows and are masked by the caller. `readable` bytes of
// the bitmap lie from `row` on (at least the row's own), and column i lies
// inside the row.
inline __m128i FourLanes(const uint8_t* row, int64_t readable, int64_t i) {
  if (i < 0) return _mm_slli_si128(FourLanes(row, readable, 0), 1);
  const int64_t at = i >> 1;
  const __m128i low = _mm_set1_epi8(0x0F);
  const __m128i d = LoadEight(row + at, readable - at);
  const __m128i values =
      _mm_unpacklo_epi8(_mm_and_si128(d, low), _mm_and_si128(_mm_srli_epi16(d, 4), low));
  if ((i & 1) == 0) return values;
  // Columns 2 at + 1 on: one lane down, the ninth byte's low nibble last.
  const int32_t ninth = readable - at > 8 ? row[at + 8] & 0x0F : 0;
  return _mm_or_si128(_mm_srli_si128(values, 1), _mm_slli_si128(_mm_cvtsi32_si128(ninth), 15));
}

inline __m128i EightLanes(const uint8_t* row, int64_t readable, int64_t i) {
  if (i < 0) return _mm_slli_si128(EightLanes(row, readable, 0), 1);
  const __m128i first = LoadEight(row + i, readable - i);
  const __m128i second =
      readable - i > 8 ? LoadEight(row + i + 8, readable - i - 8) : _mm_setzero_si128();
  return _mm_unpacklo_epi64(first, second);
}

// (v x f) >> 6 for sixteen values.
inline __m128i RightParts(__m128i v, __m128i fraction) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i lo = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(v, zero), fraction), 6);
  const __m128i hi = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(v, zero), fraction), 6);
  return _mm_packus_epi16(lo, hi);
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

// Sixteen lanes' masks (0 or 0xFF a column) as the nibbles of eight bytes.
inline __m128i PackedMask(__m128i lanes) {
  const __m128i packed = _mm_or_si128(_mm_and_si128(lanes, _mm_set1_epi16(0x000F)),
                                      _mm_and_si128(_mm_srli_epi16(lanes, 4), _mm_set1_epi16(0x00F0)));
  return _mm_packus_epi16(packed, packed);
}

// The 4-bit source columns i .. i + 15 of a row (i >= -1) as they stand in
// memory, two to a byte, in the low eight bytes; column -1 is 0, columns
// past the row hold whatever follows (masked by the caller). `readable`
// bytes of the bitmap lie from `row` on, and column i lies inside the row.
inline __m128i PackedFourColumns(const uint8_t* row, int64_t readable, int64_t i) {
  if (i < 0) return _mm_slli_epi64(LoadEight(row, readable), 4);
  const int64_t at = i >> 1;
  const __m128i bytes = LoadEight(row + at, readable - at);
  if ((i & 1) == 0) return bytes;
  // From the high nibble of byte `at` on: one nibble down, the ninth byte's
  // low nibble on top.
  const int64_t ninth = readable - at > 8 ? row[at + 8] & 0x0F : 0;
  return _mm_or_si128(_mm_srli_epi64(bytes, 4),
                      _mm_set_epi64x(0, static_cast<long long>(static_cast<uint64_t>(ninth) << 60)));
}

// Eight bytes of 4-bit columns in `bytes` plus the nibbles of `adds`, each
// saturating at 15.
inline void AddPackedNibbles(uint8_t* bytes, __m128i adds) {
  const __m128i low = _mm_set1_epi8(0x0F);
  const __m128i fifteen = _mm_set1_epi8(15);
  const __m128i d = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes));
  const __m128i even =
      _mm_min_epu8(_mm_add_epi8(_mm_and_si128(d, low), _mm_and_si128(adds, low)), fifteen);
  const __m128i odd = _mm_min_epu8(
      _mm_add_epi8(_mm_and_si128(_mm_srli_epi16(d, 4), low), _mm_and_si128(_mm_srli_epi16(adds, 4), low)),
      fifteen);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(bytes), _mm_or_si128(even, _mm_slli_epi16(odd, 4)));
}

// The 4-bit format with the pen on a whole pixel: every column adds its own
// source value, so the source bytes are added as they stand (shifted by a
// nibble when the glyph starts on an odd column), sixteen columns at a time.
void CompositePackedFourRows(const SysFontGlyphImage& glyph, const SysGlyphBuffer& buffer,
                             int64_t first_column, int64_t first_row, int64_t column_begin,
                             int64_t column_end, int64_t row_begin, int64_t row_end) {
  const int64_t width = glyph.width;
  const int64_t extent = (int64_t{glyph.rows} - 1) * glyph.pitch + (width + 1) / 2;
  const int64_t lead = column_begin & 1;
  const int64_t base = column_begin - lead;
  const int64_t n = column_end - base;
  const int64_t i0 = base - first_column;  // the source column of lane 0, -1 or more
  const int64_t row_bytes = buffer.stride;
  const auto mask = [&](int64_t g) {
    return PackedMask(_mm_and_si128(Lanes(-(i0 + g), width - (i0 + g)),
                                    Lanes(g == 0 ? lead : 0, n - g)));
  };
  constexpr int64_t kKeptGroups = 8;
  __m128i kept[kKeptGroups];
  for (int64_t k = 0; k < kKeptGroups && 16 * k < n; ++k) kept[k] = mask(16 * k);
  for (int64_t row = row_begin; row < row_end; ++row) {
    const int64_t offset = (row - first_row) * glyph.pitch;
    const uint8_t* source = glyph.pixels + offset;
    const int64_t readable = extent - offset;
    uint8_t* line = buffer.pixels + row * buffer.stride;
    for (int64_t g = 0; g < n; g += 16) {
      const int64_t i = i0 + g;
      if (i >= width) break;  // nothing of the glyph is left to add
      const int64_t k = g / 16;
      const __m128i adds = _mm_and_si128(PackedFourColumns(source, readable, i),
                                         k < kKeptGroups ? kept[k] : mask(g));
      const int64_t at = (base + g) >> 1;
      if (row_bytes - at >= 8) {
        AddPackedNibbles(line + at, adds);
      } else {
        alignas(16) uint8_t packed[16];
        _mm_store_si128(reinterpret_cast<__m128i*>(packed), adds);
        const int64_t hi = std::min<int64_t>(16, n - g);
        for (int64_t c = g == 0 ? lead : 0; c < hi; ++c) {
          Four::Add(line, base + g + c, (packed[c >> 1] >> ((c & 1) ? 4 : 0)) & 0xF);
        }
      }
    }
  }
}

// Every row: the destination columns [column_begin, column_end) sixteen at
// a time from `base` (column_begin, or the even column before it in the
// 4-bit format, whose lane adds nothing). A lane's addition is its source
// value's left part plus the right part of the value before it; lanes
// outside the run are masked to 0, so a group's other pixels are stored
// back unchanged, and a group that would reach past the row is added a
// column at a time.
template <typename Format>
void CompositeVectorRows(const SysFontGlyphImage& glyph, const SysGlyphBuffer& buffer,
                         int64_t first_column, int64_t first_row, int64_t column_begin,
                         int64_t column_end, int64_t row_begin, int64_t row_end) {
  constexpr bool kFour = std::is_same_v<Format, Four>;
  const uint32_t fraction = static_cast<uint32_t>(buffer.x) & 63;
  if (kFour && fraction == 0) {
    CompositePackedFourRows(glyph, buffer, first_column, first_row, column_begin, column_end,
                            row_begin, row_end);
    return;
  }
  const __m128i f = _mm_set1_epi16(static_cast<int16_t>(fraction));
  const int64_t width = glyph.width;
  const int64_t source_stride = kFour ? glyph.pitch : glyph.width;
  const int64_t extent =
      (int64_t{glyph.rows} - 1) * source_stride + (kFour ? (width + 1) / 2 : width);
  const int64_t lead = kFour ? column_begin & 1 : 0;
  const int64_t base = column_begin - lead;
  const int64_t n = column_end - base;
  const int64_t i0 = base - first_column;  // the source column of lane 0, -1 or more
  const int64_t row_bytes = buffer.stride;
  // Every row has the same groups: their source lanes inside the glyph and
  // their destination lanes inside the run, worked out once for the first
  // few groups.
  constexpr int64_t kKeptGroups = 8;
  const auto source_lanes = [&](int64_t g) { return Lanes(-(i0 + g), width - (i0 + g)); };
  const auto run_lanes = [&](int64_t g) { return Lanes(g == 0 ? lead : 0, n - g); };
  __m128i kept_source[kKeptGroups];
  __m128i kept_run[kKeptGroups];
  for (int64_t k = 0; k < kKeptGroups && 16 * k < n; ++k) {
    kept_source[k] = source_lanes(16 * k);
    kept_run[k] = run_lanes(16 * k);
  }
  for (int64_t row = row_begin; row < row_end; ++row) {
    const int64_t offset = (row - first_row) * source_stride;
    const uint8_t* source = glyph.pixels + offset;
    const int64_t readable = extent - offset;
    uint8_t* line = buffer.pixels + row * buffer.stride;
    // The value before lane 0, then before each next group.
    uint32_t before = i0 >= 1 && i0 - 1 < width ? Format::Get(source, i0 - 1) : 0;
    for (int64_t g = 0; g < n; g += 16) {
      const int64_t i = i0 + g;
      const int64_t k = g / 16;
      __m128i own = _mm_setzero_si128();
      if (i < width) {
        own = _mm_and_si128(kFour ? FourLanes(source, readable, i) : EightLanes(source, readable, i),
                            k < kKeptGroups ? kept_source[k] : source_lanes(g));
      }
      __m128i adds = own;
      if (fraction != 0) {
        const __m128i previous = _mm_or_si128(_mm_slli_si128(own, 1),
                                              _mm_cvtsi32_si128(static_cast<int32_t>(before)));
        adds = _mm_adds_epu8(_mm_sub_epi8(own, RightParts(own, f)), RightParts(previous, f));
        before = static_cast<uint32_t>(_mm_extract_epi16(own, 7)) >> 8;
      }
      adds = _mm_and_si128(adds, k < kKeptGroups ? kept_run[k] : run_lanes(g));
      const int64_t column = base + g;
      const int64_t at = kFour ? column >> 1 : column;
      if (row_bytes - at >= (kFour ? 8 : 16)) {
        if (kFour) {
          AddNibbleLanes(line + at, adds);
        } else {
          const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + at));
          _mm_storeu_si128(reinterpret_cast<__m128i*>(line + at), _mm_adds_epu8(d, adds));
        }
      } else {
        alignas(16) uint8_t lanes[16];
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes), adds);
        const int64_t hi = std::min<int64_t>(16, n - g);
        for (int64_t c = g == 0 ? lead : 0; c < hi; ++c) Format::Add(line, column + c, lanes[c]);
      }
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
  const uint32_t fraction = static_cast<uint32_t>(buffer.x) & 63;
  const int64_t first_column = int64_t{buffer.x >> 6} + glyph.left;
  const int64_t first_row = int64_t{buffer.y >> 6} - glyph.top;
  const int64_t width = glyph.width;
  const int64_t column_begin = std::max(clip_left, first_column);
  const int64_t column_end = std::min(clip_right, first_column + width + (fraction != 0 ? 1 : 0));
  if (column_begin >= column_end) return;
  const int64_t row_begin = std::max(clip_top, first_row);
  const int64_t row_end = std::min(clip_bottom, first_row + glyph.rows);
  if (row_begin >= row_end) return;
#if defined(__SSE2__)
  CompositeVectorRows<Format>(glyph, buffer, first_column, first_row, column_begin, column_end,
                              row_begin, row_end);
#else
  constexpr int64_t kRun = 256;
  const int64_t source_stride = std::is_same_v<Format, Four> ? glyph.pitch : glyph.width;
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
#endif
}

#if defined(__SSE2__)
// Grey values g to levels (g + 8) / 17 for sixteen columns, packed two to a
// byte (the even column low), lanes at or past `count` 0; (x * 241) >> 12
// is x / 17 for every x up to 263.
inline __m128i GreyToNibbles(__m128i g, int64_t count) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i eight = _mm_set1_epi16(8);
  const __m128i scale = _mm_set1_epi16(241);
  g = _mm_and_si128(g, Lanes(0, count));
  const __m128i lo = _mm_srli_epi16(
      _mm_mullo_epi16(_mm_add_epi16(_mm_unpacklo_epi8(g, zero), eight), scale), 12);
  const __m128i hi = _mm_srli_epi16(
      _mm_mullo_epi16(_mm_add_epi16(_mm_unpackhi_epi8(g, zero), eight), scale), 12);
  // Word i holds column 2i in its low byte and 2i + 1 in its high one.
  const __m128i levels = _mm_packus_epi16(lo, hi);
  const __m128i packed =
      _mm_or_si128(_mm_and_si128(levels, _mm_set1_epi16(0x00FF)),
                   _mm_and_si128(_mm_srli_epi16(levels, 4), _mm_set1_epi16(0x00F0)));
  return _mm_packus_epi16(packed, packed);
}

// One grey row of `width` columns into `pitch` bytes at `out`, sixteen
// columns at a time; `readable` bytes may be read from `in` on and
// `writable` written from `out` on (at least the row's own).
void GreyRowToNibbles(const uint8_t* in, int64_t width, int64_t readable, uint8_t* out,
                      int64_t pitch, int64_t writable) {
  for (int64_t column = 0; column < width; column += 16) {
    const __m128i first = LoadEight(in + column, readable - column);
    const __m128i second = readable - column > 8 ? LoadEight(in + column + 8, readable - column - 8)
                                                 : _mm_setzero_si128();
    const __m128i bytes = GreyToNibbles(_mm_unpacklo_epi64(first, second), width - column);
    uint8_t* at = out + column / 2;
    if (writable - column / 2 >= 8) {
      _mm_storel_epi64(reinterpret_cast<__m128i*>(at), bytes);
    } else {
      alignas(16) uint8_t packed[16];
      _mm_store_si128(reinterpret_cast<__m128i*>(packed), bytes);
      std::memcpy(at, packed, static_cast<size_t>(pitch - column / 2));
    }
  }
}
#endif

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
#if defined(__SSE2__)
    if (!source.mono) {
      // A group's bytes past the row belong to the next row, written after.
      const int64_t stride = source.pitch >= 0 ? source.pitch : -int64_t{source.pitch};
      const int64_t readable =
          (source.pitch >= 0 ? source.rows - row : row + 1) * stride - (stride - source.width);
      GreyRowToNibbles(in, source.width, readable, out, pitch,
                       (int64_t{source.rows} - row) * pitch);
      continue;
    }
#endif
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
