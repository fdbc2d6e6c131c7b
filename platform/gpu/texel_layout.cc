#include "platform/gpu/texel_layout.h"

#include <algorithm>
#include <cstring>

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

// Walks the level's rows of elements, calling copy(memory offset, tight
// offset, bytes) for every run that lies together in memory.
template <typename Copy>
bool WalkLevel(const TextureDescription& d, const TexelFormat& format, const LevelGeometry& g,
               Copy copy) {
  switch (d.layout) {
    case TexelLayout::kLinear: {
      const uint64_t stride = format.block ? uint64_t{g.pitch} * 4 : g.pitch;
      const uint32_t run = std::min<uint64_t>(g.row_bytes, stride);
      for (uint32_t y = 0; y < g.rows; ++y) {
        copy(g.offset + y * stride, uint64_t{y} * g.row_bytes, run);
      }
      return true;
    }
    case TexelLayout::kSwizzled: {
      if (g.element_bytes == 0) return false;
      for (uint32_t y = 0; y < g.rows; ++y) {
        for (uint32_t x = 0; x < g.columns; ++x) {
          copy(g.offset + SwizzledIndex(x, y, g.columns, g.rows) * g.element_bytes,
               (uint64_t{y} * g.columns + x) * g.element_bytes, g.element_bytes);
        }
      }
      return true;
    }
    case TexelLayout::kTiled: {
      const TileShape tile = TileOf(format);
      const uint64_t tile_bytes = uint64_t{tile.tile_row_bytes} * tile.tile_rows;
      const uint32_t tiles_across = (g.row_bytes + tile.tile_row_bytes - 1) / tile.tile_row_bytes;
      for (uint32_t y = 0; y < g.rows; ++y) {
        for (uint32_t tx = 0; tx < tiles_across; ++tx) {
          const uint32_t column = tx * tile.tile_row_bytes;
          const uint32_t run = std::min(tile.tile_row_bytes, g.row_bytes - column);
          const uint64_t tile_index = uint64_t{y / tile.tile_rows} * tiles_across + tx;
          copy(g.offset + tile_index * tile_bytes + (y % tile.tile_rows) * tile.tile_row_bytes,
               uint64_t{y} * g.row_bytes + column, run);
        }
      }
      return true;
    }
    case TexelLayout::kNone:
      break;
  }
  return false;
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

bool GatherLevel(const TextureDescription& d, const TexelFormat& format, uint32_t level,
                 uint64_t limit, std::vector<uint8_t>* out) {
  const LevelGeometry g = LevelOf(d, format, level);
  std::vector<uint8_t> rows(uint64_t{g.row_bytes} * g.rows);
  auto copy = [&](uint64_t from, uint64_t to, uint64_t count) {
    ReadBytes(d.address, limit, from, rows.data() + to, count);
  };
  if (IsYuv(format)) {
    if (d.layout != TexelLayout::kLinear || level != 0) return false;
    rows.resize(uint64_t{d.width} * d.height +
                uint64_t{format.kind == TexelKind::kYuv420P2 ? d.height : 2 * (d.height / 2)} *
                    (d.width / 2));
    WalkLevel(d, format, g, copy);
    WalkChroma(d, format, copy);
  } else if (!WalkLevel(d, format, g, copy)) {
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
  auto* base = const_cast<uint8_t*>(d.address);
  return WalkLevel(d, format, g, [&](uint64_t to, uint64_t from, uint64_t count) {
    WriteBytes(base, limit, to, rows.data() + from, count);
  });
}

}  // namespace platform::gpu
