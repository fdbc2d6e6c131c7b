#include "platform/gpu/texel_layout.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform::gpu {
namespace {

uint32_t HighestBit(uint32_t v) {
  uint32_t index = 0;
  while (v > 1) {
    v >>= 1;
    ++index;
  }
  return index;
}

// Spreads the low 16 bits of v to the even bits of the result.
uint64_t Spread(uint32_t v) {
  uint64_t x = v & 0xFFFF;
  x = (x | (x << 8)) & 0x00FF00FF;
  x = (x | (x << 4)) & 0x0F0F0F0F;
  x = (x | (x << 2)) & 0x33333333;
  x = (x | (x << 1)) & 0x55555555;
  return x;
}

bool IsYuv(const TexelFormat& format) {
  return format.kind == TexelKind::kYuv420P2 || format.kind == TexelKind::kYuv420P3;
}

uint32_t ChromaStride(uint32_t width) { return ((width / 2) + 7) & ~7u; }

// Copies `count` bytes at `offset` of the memory, reading zero past `limit`.
void ReadBytes(const uint8_t* base, uint64_t limit, uint64_t offset, uint8_t* out,
               uint64_t count) {
  if (offset >= limit) {
    std::memset(out, 0, count);
    return;
  }
  const uint64_t inside = std::min(count, limit - offset);
  std::memcpy(out, base + offset, inside);
  if (inside < count) std::memset(out + inside, 0, count - inside);
}

void WriteBytes(uint8_t* base, uint64_t limit, uint64_t offset, const uint8_t* in,
                uint64_t count) {
  if (offset >= limit) return;
  std::memcpy(base + offset, in, std::min(count, limit - offset));
}

// Byte position of a row of elements and of the tile rule (see the header).
struct TileShape {
  uint32_t tile_row_bytes;  // bytes of one element row inside a tile
  uint32_t tile_rows;       // element rows of a tile
};

TileShape TileOf(const TexelFormat& format) {
  if (format.block) return {8 * format.block_bytes, 8};
  return {32 * format.bits / 8, 32};
}

// Walks element rows [first, last) of the level, calling copy(memory
// offset, tight offset, bytes) for every run that lies together in memory;
// tight offsets count from row `first`, rows `pitch` bytes apart.
template <typename Copy>
bool WalkLevel(const TextureDescription& d, const TexelFormat& format, const LevelGeometry& g,
               uint32_t first, uint32_t last, uint64_t pitch, Copy copy) {
  switch (d.layout) {
    case TexelLayout::kLinear: {
      const uint64_t stride = format.block ? uint64_t{g.pitch} * 4 : g.pitch;
      const uint32_t run = std::min<uint64_t>(g.row_bytes, stride);
      for (uint32_t y = first; y < last; ++y) {
        copy(g.offset + y * stride, uint64_t{y - first} * pitch, run);
      }
      return true;
    }
    case TexelLayout::kSwizzled: {
      if (g.element_bytes == 0) return false;
      for (uint32_t y = first; y < last; ++y) {
        for (uint32_t x = 0; x < g.columns; ++x) {
          copy(g.offset + SwizzledIndex(x, y, g.columns, g.rows) * g.element_bytes,
               uint64_t{y - first} * pitch + uint64_t{x} * g.element_bytes, g.element_bytes);
        }
      }
      return true;
    }
    case TexelLayout::kTiled: {
      const TileShape tile = TileOf(format);
      const uint64_t tile_bytes = uint64_t{tile.tile_row_bytes} * tile.tile_rows;
      const uint32_t tiles_across = (g.row_bytes + tile.tile_row_bytes - 1) / tile.tile_row_bytes;
      // A band of tile rows at a time, each tile from its first row to its
      // last: memory is walked forward.
      for (uint32_t band = first; band < last;) {
        const uint32_t band_end = std::min(last, (band / tile.tile_rows + 1) * tile.tile_rows);
        for (uint32_t tx = 0; tx < tiles_across; ++tx) {
          const uint32_t column = tx * tile.tile_row_bytes;
          const uint32_t run = std::min(tile.tile_row_bytes, g.row_bytes - column);
          const uint64_t tile_at =
              g.offset + (uint64_t{band / tile.tile_rows} * tiles_across + tx) * tile_bytes;
          for (uint32_t y = band; y < band_end; ++y) {
            copy(tile_at + (y % tile.tile_rows) * tile.tile_row_bytes,
                 uint64_t{y - first} * pitch + column, run);
          }
        }
        band = band_end;
      }
      return true;
    }
    case TexelLayout::kNone:
      break;
  }
  return false;
}

// In a power-of-two grid the swizzled index splits into a part of x alone
// and a part of y alone that share no bit: an element's byte offset is its
// column's part plus its row's. Rows that go element by element read the
// column parts from a table, made when first wanted.
struct SwizzleTables {
  uint32_t m = 0;
  std::vector<uint64_t> columns;  // byte offsets of the column parts, once made

  explicit SwizzleTables(const LevelGeometry& g)
      : m(std::min(HighestBit(g.columns), HighestBit(g.rows))) {}
  uint64_t Column(const LevelGeometry& g, uint32_t x) const {
    const uint32_t low = (1u << m) - 1;
    return ((uint64_t{x & ~(g.rows - 1)} << m) | (Spread(x & low) << 1)) * g.element_bytes;
  }
  uint64_t Row(const LevelGeometry& g, uint32_t y) const {
    const uint32_t low = (1u << m) - 1;
    return ((uint64_t{y & ~(g.columns - 1)} << m) | Spread(y & low)) * g.element_bytes;
  }
  const std::vector<uint64_t>& Columns(const LevelGeometry& g) {
    if (columns.empty()) {
      columns.resize(g.columns);
      for (uint32_t x = 0; x < g.columns; ++x) columns[x] = Column(g, x);
    }
    return columns;
  }
};

bool IsPowerOfTwo(uint32_t v) { return v != 0 && (v & (v - 1)) == 0; }

// Moves one element between memory and its tight row; kToRows reads memory.
template <size_t kBytes, bool kToRows>
inline void MoveElement(uint8_t* memory, uint8_t* tight) {
  if constexpr (kToRows) {
    std::memcpy(tight, memory, kBytes);
  } else {
    std::memcpy(memory, tight, kBytes);
  }
}

// Gathers the low bits of the even positions (the reverse of Spread).
uint32_t Compact(uint32_t v) {
  v &= 0x55555555;
  v = (v | (v >> 1)) & 0x33333333;
  v = (v | (v >> 2)) & 0x0F0F0F0F;
  v = (v | (v >> 4)) & 0x00FF00FF;
  v = (v | (v >> 8)) & 0x0000FFFF;
  return v;
}

// Moves an aligned 4 x 4 square of elements: in memory its 16 elements lie
// together in Morton order, (x, y), (x, y+1), (x+1, y), (x+1, y+1), then
// rows y+2 and y+3 likewise, then the same for x+2 and x+3. `rows` is the
// square's top-left element among tight rows `row_bytes` apart.
template <size_t kBytes, bool kToRows>
inline void MoveSquare(uint8_t* square, uint8_t* rows, size_t row_bytes) {
#if defined(__SSE2__)
  if constexpr (kBytes == 4) {
    if constexpr (kToRows) {
      const __m128 q0 = _mm_loadu_ps(reinterpret_cast<const float*>(square));
      const __m128 q1 = _mm_loadu_ps(reinterpret_cast<const float*>(square + 16));
      const __m128 q2 = _mm_loadu_ps(reinterpret_cast<const float*>(square + 32));
      const __m128 q3 = _mm_loadu_ps(reinterpret_cast<const float*>(square + 48));
      _mm_storeu_ps(reinterpret_cast<float*>(rows), _mm_shuffle_ps(q0, q2, 0x88));
      _mm_storeu_ps(reinterpret_cast<float*>(rows + row_bytes), _mm_shuffle_ps(q0, q2, 0xDD));
      _mm_storeu_ps(reinterpret_cast<float*>(rows + 2 * row_bytes), _mm_shuffle_ps(q1, q3, 0x88));
      _mm_storeu_ps(reinterpret_cast<float*>(rows + 3 * row_bytes), _mm_shuffle_ps(q1, q3, 0xDD));
    } else {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows + row_bytes));
      const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows + 2 * row_bytes));
      const __m128i e = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows + 3 * row_bytes));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(square), _mm_unpacklo_epi32(a, b));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(square + 16), _mm_unpacklo_epi32(c, e));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(square + 32), _mm_unpackhi_epi32(a, b));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(square + 48), _mm_unpackhi_epi32(c, e));
    }
    return;
  }
#endif
  for (uint32_t i = 0; i < 16; ++i) {
    const uint32_t dx = ((i >> 1) & 1) | ((i >> 2) & 2);
    const uint32_t dy = (i & 1) | ((i >> 1) & 2);
    MoveElement<kBytes, kToRows>(square + i * kBytes, rows + dy * row_bytes + dx * kBytes);
  }
}

// Element rows [first, last) of a swizzled power-of-two grid whose memory
// lies wholly inside the mapping. With m >= 2, an aligned t x t block (t a
// power of two up to 2^m) lies together in memory, its 4 x 4 squares in
// Morton order: the rows go a block at a time and each block's squares in
// that order, so that memory is walked forward (a row of the grid alone
// would touch a square in every block). Rows outside whole aligned bands,
// and grids with m < 2, go element by element through the tables.
template <size_t kBytes, bool kToRows>
void SwizzledRows(uint8_t* level, uint8_t* tight, const LevelGeometry& g,
                  SwizzleTables& tables, uint32_t first, uint32_t last, size_t row_bytes) {
  uint32_t y = first;
  if (tables.m >= 2) {
    while ((y & 3) != 0 && y < last) ++y;  // the rows above go element by element below
    const uint32_t top = y;
    const uint32_t columns = g.columns;
    std::vector<size_t> places;  // tight offset of each square of a block, in memory order
    for (uint32_t t = std::min(64u, 1u << tables.m); t >= 4; t /= 2) {
      if ((y & (t - 1)) != 0 || y + t > last) continue;
      const uint32_t squares = (t / 4) * (t / 4);
      places.resize(squares);
      for (uint32_t s = 0; s < squares; ++s) {
        places[s] = 4 * Compact(s) * row_bytes + 4 * Compact(s >> 1) * kBytes;
      }
      for (; (y & (t - 1)) == 0 && y + t <= last; y += t) {
        uint8_t* band = tight + size_t{y - first} * row_bytes;
        uint8_t* out = level + tables.Row(g, y);
        for (uint32_t bx = 0; bx < columns; bx += t) {
          uint8_t* block = out + tables.Column(g, bx);
          uint8_t* rows = band + size_t{bx} * kBytes;
          for (uint32_t s = 0; s < squares; ++s) {
            MoveSquare<kBytes, kToRows>(block + s * 16 * kBytes, rows + places[s], row_bytes);
          }
        }
      }
    }
    // Rows above the first aligned band and below the last one.
    for (uint32_t r = first; r < top; ++r) {
      uint8_t* row = tight + size_t{r - first} * row_bytes;
      uint8_t* out = level + tables.Row(g, r);
      const std::vector<uint64_t>& columns = tables.Columns(g);
      for (uint32_t x = 0; x < g.columns; ++x) {
        MoveElement<kBytes, kToRows>(out + columns[x], row + x * kBytes);
      }
    }
  }
  for (; y < last; ++y) {
    uint8_t* row = tight + size_t{y - first} * row_bytes;
    uint8_t* out = level + tables.Row(g, y);
    const std::vector<uint64_t>& columns = tables.Columns(g);
    for (uint32_t x = 0; x < g.columns; ++x) {
      MoveElement<kBytes, kToRows>(out + columns[x], row + x * kBytes);
    }
  }
}

// Element rows [first, last) of a level, straight between memory and the
// tight rows; false when the level does not lie wholly below `limit` (the
// caller then walks it with bounds) or the layout cannot take the format.
template <bool kToRows>
bool MoveRowsInside(const TextureDescription& d, const TexelFormat& format, const LevelGeometry& g,
                    uint32_t first, uint32_t last, uint64_t limit, uint8_t* tight,
                    uint64_t pitch) {
  auto* base = const_cast<uint8_t*>(d.address);
  if (d.layout == TexelLayout::kSwizzled) {
    // Other grids (which the layout is not made for) take the walk by index.
    if (g.element_bytes == 0 || !IsPowerOfTwo(g.columns) || !IsPowerOfTwo(g.rows) ||
        g.offset + uint64_t{g.columns} * g.rows * g.element_bytes > limit) {
      return false;
    }
    SwizzleTables tables(g);
    uint8_t* level = base + g.offset;
    switch (g.element_bytes) {
      case 1: SwizzledRows<1, kToRows>(level, tight, g, tables, first, last, pitch); return true;
      case 2: SwizzledRows<2, kToRows>(level, tight, g, tables, first, last, pitch); return true;
      case 4: SwizzledRows<4, kToRows>(level, tight, g, tables, first, last, pitch); return true;
      case 8: SwizzledRows<8, kToRows>(level, tight, g, tables, first, last, pitch); return true;
      case 16: SwizzledRows<16, kToRows>(level, tight, g, tables, first, last, pitch); return true;
      default: return false;
    }
  }
  // Runs grow with the row and, inside a row, with the column: the last
  // row's runs reach farthest.
  uint64_t end = 0;
  if (g.rows == 0 ||
      !WalkLevel(d, format, g, g.rows - 1, g.rows, pitch, [&](uint64_t at, uint64_t, uint64_t count) {
        end = std::max(end, at + count);
      }) ||
      end > limit) {
    return false;
  }
  return WalkLevel(d, format, g, first, last, pitch, [&](uint64_t at, uint64_t row, uint64_t count) {
    uint8_t* to = kToRows ? tight + row : base + at;
    const uint8_t* from = kToRows ? base + at : tight + row;
    // Runs of whole tile rows have a size known here: copies of it inline.
    switch (count) {
      case 128: std::memcpy(to, from, 128); break;
      case 64: std::memcpy(to, from, 64); break;
      case 32: std::memcpy(to, from, 32); break;
      default: std::memcpy(to, from, count); break;
    }
  });
}

// The chroma planes of a YUV level: (memory offset, tight offset, bytes) runs.
template <typename Copy>
void WalkChroma(const TextureDescription& d, const TexelFormat& format, Copy copy) {
  const uint32_t pitch = d.row_length;
  const uint32_t stride = ChromaStride(d.width);
  const uint32_t rows = format.kind == TexelKind::kYuv420P2 ? d.height : 2 * (d.height / 2);
  const uint64_t base = uint64_t{d.height} * pitch;
  const uint64_t tight_base = uint64_t{d.width} * d.height;
  for (uint32_t y = 0; y < rows; ++y) {
    copy(base + uint64_t{y} * stride, tight_base + uint64_t{y} * (d.width / 2), d.width / 2);
  }
}

}  // namespace

uint64_t SwizzledIndex(uint32_t x, uint32_t y, uint32_t w, uint32_t h) {
  const uint32_t m = std::min(HighestBit(w), HighestBit(h));
  const uint32_t low = (1u << m) - 1;
  const uint64_t high = (uint64_t{x & ~(h - 1)} << m) | (uint64_t{y & ~(w - 1)} << m);
  return high | (Spread(x & low) << 1) | Spread(y & low);
}

LevelGeometry LevelOf(const TextureDescription& d, const TexelFormat& format, uint32_t level) {
  LevelGeometry g;
  const uint64_t pitch0 = (uint64_t{d.row_length} * format.bits + 7) / 8;
  for (uint32_t k = 0; k <= level; ++k) {
    const uint64_t pitch = std::max<uint64_t>(1, pitch0 >> k);
    const uint64_t rows = std::max<uint32_t>(1, d.height >> k);
    // Block levels take whole blocks, so the levels below 4 x 4 texels do
    // not overlap.
    const uint64_t bytes =
        format.block ? uint64_t{std::max<uint32_t>(1, ((d.width + 3) / 4) >> k)} *
                           std::max<uint32_t>(1, ((d.height + 3) / 4) >> k) * format.block_bytes
                     : pitch * rows;
    if (k == level) {
      g.pitch = static_cast<uint32_t>(pitch);
      g.bytes = bytes;
      break;
    }
    g.offset += bytes;
  }
  g.width = std::max<uint32_t>(1, d.width >> level);
  g.height = std::max<uint32_t>(1, d.height >> level);
  if (format.block) {
    g.columns = (g.width + 3) / 4;
    g.rows = (g.height + 3) / 4;
    g.element_bytes = format.block_bytes;
  } else {
    g.columns = g.width;
    g.rows = g.height;
    g.element_bytes = format.bits / 8;
  }
  g.row_bytes = format.block ? g.columns * format.block_bytes : (g.columns * format.bits + 7) / 8;
  return g;
}

uint64_t DescriptionBytes(const TextureDescription& d, const TexelFormat& format) {
  if (IsYuv(format)) {
    const uint64_t chroma_rows = format.kind == TexelKind::kYuv420P2 ? d.height : 2 * (d.height / 2);
    return uint64_t{d.height} * d.row_length + chroma_rows * ChromaStride(d.width);
  }
  const uint32_t levels = std::max<uint32_t>(1, d.levels);
  const LevelGeometry last = LevelOf(d, format, levels - 1);
  return last.offset + last.bytes;
}

bool GatherRows(const TextureDescription& d, const TexelFormat& format, const LevelGeometry& g,
                uint32_t first, uint32_t count, uint64_t limit, uint8_t* out, uint64_t pitch) {
  const uint32_t last = std::min(g.rows, first + count);
  if (first >= last) return d.layout != TexelLayout::kNone;
  if (pitch == 0) pitch = g.row_bytes;
  if (MoveRowsInside<true>(d, format, g, first, last, limit, out, pitch)) return true;
  return WalkLevel(d, format, g, first, last, pitch, [&](uint64_t from, uint64_t to, uint64_t bytes) {
    ReadBytes(d.address, limit, from, out + to, bytes);
  });
}

bool GatherLevel(const TextureDescription& d, const TexelFormat& format, uint32_t level,
                 uint64_t limit, std::vector<uint8_t>* out) {
  const LevelGeometry g = LevelOf(d, format, level);
  std::vector<uint8_t> rows(uint64_t{g.row_bytes} * g.rows);
  if (IsYuv(format)) {
    if (d.layout != TexelLayout::kLinear || level != 0) return false;
    rows.resize(uint64_t{d.width} * d.height +
                uint64_t{format.kind == TexelKind::kYuv420P2 ? d.height : 2 * (d.height / 2)} *
                    (d.width / 2));
    auto copy = [&](uint64_t from, uint64_t to, uint64_t count) {
      ReadBytes(d.address, limit, from, rows.data() + to, count);
    };
    WalkLevel(d, format, g, 0, g.rows, g.row_bytes, copy);
    WalkChroma(d, format, copy);
  } else if (!GatherRows(d, format, g, 0, g.rows, limit, rows.data())) {
    return false;
  }
  *out = std::move(rows);
  return true;
}

bool ScatterLevel(const TextureDescription& d, const TexelFormat& format, uint32_t level,
                  uint64_t limit, const std::vector<uint8_t>& rows) {
  if (IsYuv(format)) return false;
  const LevelGeometry g = LevelOf(d, format, level);
  if (rows.size() < uint64_t{g.row_bytes} * g.rows) return false;
  auto* tight = const_cast<uint8_t*>(rows.data());  // only read: memory is written
  if (MoveRowsInside<false>(d, format, g, 0, g.rows, limit, tight, g.row_bytes)) return true;
  auto* base = const_cast<uint8_t*>(d.address);
  return WalkLevel(d, format, g, 0, g.rows, g.row_bytes, [&](uint64_t to, uint64_t from, uint64_t count) {
    WriteBytes(base, limit, to, rows.data() + from, count);
  });
}

}  // namespace platform::gpu
