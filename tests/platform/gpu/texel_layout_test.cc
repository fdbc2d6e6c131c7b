/*
 * Checks where texels lie in guest-style memory and how they are copied out and back, against
 * plain reference rules and worked numbers. The index, level size and format lookup tests each
 * stand alone and feed the last step: a format word gives a TexelFormat, LevelOf turns that and a
 * TextureDescription into a LevelGeometry, and GatherRows or GatherLevel reads by it.
 * ReferenceOffset gives the expected byte offset one element at a time. ScatterLevel is then
 * checked by writing a gathered level back over zeroed memory. No state is shared between tests.
 */
#include "platform/gpu/texel_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/support/morton_reference.h"

namespace platform::gpu {
namespace {


TEST(SwizzledIndexTest, KnownElements) {
  struct Case {
    uint32_t x, y, w, h;
    uint64_t index;
  };
  // The y bit goes below the x bit: (0, 1) is 1 and (1, 0) is 2. Once the shorter side has no bits
  // left, the longer side's remaining bits follow in order. In 8 x 2 only bit 0 is interleaved, so
  // x = 2 sets bit 2 (4) and x = 4 sets bit 3 (8). The last case lies outside its 1 x 1 shape, and
  // its x comes through unchanged.
  const Case cases[] = {{0, 0, 4, 4, 0}, {0, 1, 4, 4, 1}, {1, 0, 4, 4, 2}, {1, 1, 4, 4, 3},
                        {2, 0, 4, 4, 8}, {3, 3, 4, 4, 15}, {2, 0, 8, 2, 4}, {4, 0, 8, 2, 8},
                        {0, 2, 2, 8, 4}, {1, 7, 2, 8, 15}, {5, 0, 1, 1, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " in " << c.w << "x" << c.h);
    EXPECT_EQ(c.index, SwizzledIndex(c.x, c.y, c.w, c.h));
  }
}

TEST(SwizzledIndexTest, EveryElementOfEveryShapeMatchesTheBitwiseRule) {
  for (uint32_t w = 1; w <= 64; w *= 2) {
    for (uint32_t h = 1; h <= 64; h *= 2) {
      // With each index below w * h, a full count of marks at the end means that no two elements
      // share an index.
      std::vector<bool> seen(w * h);
      for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) {
          const uint64_t index = SwizzledIndex(x, y, w, h);
          ASSERT_EQ(qrt_test::ReferenceSwizzledIndex(x, y, w, h), index);
          // Must stay an ASSERT ahead of the next line, which would otherwise write outside the
          // vector.
          ASSERT_LT(index, w * h);
          seen[index] = true;
        }
      }
      EXPECT_EQ(std::count(seen.begin(), seen.end(), true), static_cast<long>(w * h));
    }
  }
}

TEST(LevelGeometryTest, LevelsArePackedAtHalvedPitchAndHeight) {
  TextureDescription d;
  d.width = 64;
  d.height = 16;
  d.row_length = 64;
  d.levels = 7;
  d.layout = TexelLayout::kSwizzled;
  const TexelFormat rgba = LookUpTexelFormat(0x0C000000);
  // pitch 256 >> k (at least 1) times height 16 >> k (at least 1).
  const uint64_t sizes[] = {4096, 1024, 256, 64, 16, 8, 4};
  // Each level starts where the one before it ends, with no padding: level 2 is at 4096 + 1024 =
  // 5120. After the loop the offset is 5468, which must be the size of the whole description.
  uint64_t offset = 0;
  for (uint32_t k = 0; k < 7; ++k) {
    const LevelGeometry g = LevelOf(d, rgba, k);
    EXPECT_EQ(offset, g.offset) << k;
    EXPECT_EQ(sizes[k], g.bytes) << k;
    offset += sizes[k];
  }
  EXPECT_EQ(offset, DescriptionBytes(d, rgba));
}

TEST(LevelGeometryTest, BlockFormatsCountFourByFourBlocks) {
  TextureDescription d;
  d.width = 256;
  d.height = 256;
  d.row_length = 256;
  d.levels = 1;
  const LevelGeometry g = LevelOf(d, LookUpTexelFormat(0x85000000), 0);
  // The pitch is per row of texels even for blocks: 64 blocks of 8 bytes are 512 bytes per block
  // row, and a quarter of that is 128. So 128 x 256 rows gives the same 32768 bytes as 64 x 64
  // blocks of 8.
  EXPECT_EQ(128u, g.pitch);
  EXPECT_EQ(32768u, g.bytes);
  EXPECT_EQ(64u, g.columns);
  EXPECT_EQ(64u, g.rows);
  EXPECT_EQ(8u, g.element_bytes);
}

TEST(LevelGeometryTest, YuvCountsItsChromaPlanes) {
  TextureDescription d;
  d.width = 16;
  d.height = 8;
  d.row_length = 16;
  // Chroma rows at (8 + 7) & ~7 = 8 bytes: P2 8 rows, P3 2 x 4 rows.
  EXPECT_EQ(16u * 8 + 8 * 8, DescriptionBytes(d, LookUpTexelFormat(0x90001000)));
  // Both plane arrangements come to 128 + 64 = 192 bytes.
  EXPECT_EQ(16u * 8 + 8 * 8, DescriptionBytes(d, LookUpTexelFormat(0x91000000)));
}

TEST(GatherLevelTest, ReadsZeroPastTheLimitAndRefusesSwizzledNibbles) {
  std::vector<uint8_t> memory(16, 0xAB);
  TextureDescription d;
  d.address = memory.data();
  d.width = 4;
  d.height = 2;
  d.row_length = 4;
  d.layout = TexelLayout::kLinear;
  std::vector<uint8_t> rows;
  // The level needs 32 bytes but only 16 are there. Row 0 fills bytes 0 to 15 from memory, and row
  // 1 must come out as zeros without being read.
  ASSERT_TRUE(GatherLevel(d, LookUpTexelFormat(0x0C000000), 0, 16, &rows));
  ASSERT_EQ(32u, rows.size());
  EXPECT_EQ(0xAB, rows[15]);
  EXPECT_EQ(0, rows[16]);
  d.layout = TexelLayout::kSwizzled;
  EXPECT_FALSE(GatherLevel(d, LookUpTexelFormat(0x94000000), 0, 16, &rows));
}

// Where element (x, y) of level 0 lies, by the layouts' rules written out
// plainly.
uint64_t ReferenceOffset(TexelLayout layout, const LevelGeometry& g, const TexelFormat& format,
                         uint32_t x, uint32_t y) {
  // Here x and y count elements, which are 4 x 4 blocks in a block format and single texels
  // otherwise.
  switch (layout) {
    case TexelLayout::kSwizzled:
      return qrt_test::ReferenceSwizzledIndex(x, y, g.columns, g.rows) * g.element_bytes;
    case TexelLayout::kTiled: {
      // Either way a tile covers 32 x 32 texels. For RGBA8 with 384 bytes per row, a tile row is
      // 128 bytes and 3 tiles lie across. Element (40, 33) is in tile 1 * 3 + 1 = 4, at 4 * 4096 =
      // 16384, plus 128 for its row and 32 for its column: 16544.
      const uint32_t tile = format.block ? 8 : 32;
      const uint64_t tile_row = uint64_t{tile} * g.element_bytes;
      const uint64_t across = (g.row_bytes + tile_row - 1) / tile_row;
      return ((y / tile) * across + x / tile) * tile_row * tile + (y % tile) * tile_row +
             (x % tile) * g.element_bytes;
    }
    default:
      // The pitch is for one row of texels, so a row of blocks advances by four of them.
      return uint64_t{y} * (format.block ? g.pitch * 4 : g.pitch) + uint64_t{x} * g.element_bytes;
  }
}

TEST(GatherRowsTest, EveryLayoutAndElementSizeReadsByTheRule) {
  struct Case {
    const char* name;
    uint32_t format;
    uint32_t width, height;
    TexelLayout layout;
    // In rows of elements: the 64 x 32 DXT1 case has 8, not 32.
    uint32_t first, count;
    bool short_memory;  // the mapping ends 40 bytes before the level does
  };
  const Case cases[] = {
      {"RGBA8 swizzled square", 0x0C000000, 64, 64, TexelLayout::kSwizzled, 0, 64, false},
      {"RGBA8 swizzled wide strip", 0x0C000000, 128, 16, TexelLayout::kSwizzled, 4, 8, false},
      {"RGBA8 swizzled tall", 0x0C000000, 8, 64, TexelLayout::kSwizzled, 0, 64, false},
      {"RGBA8 swizzled odd strip", 0x0C000000, 32, 32, TexelLayout::kSwizzled, 3, 6, false},
      {"RGBA8 swizzled two rows", 0x0C000000, 16, 2, TexelLayout::kSwizzled, 0, 2, false},
      {"RGBA8 swizzled not a power", 0x0C000000, 12, 8, TexelLayout::kSwizzled, 0, 8, false},
      {"RGBA8 swizzled short", 0x0C000000, 32, 32, TexelLayout::kSwizzled, 0, 32, true},
      {"A8 swizzled", 0x00007000, 32, 16, TexelLayout::kSwizzled, 0, 16, false},
      {"565 swizzled", 0x05000000, 16, 32, TexelLayout::kSwizzled, 8, 24, false},
      {"16F swizzled", 0x1B002000, 16, 16, TexelLayout::kSwizzled, 0, 16, false},
      {"DXT1 swizzled", 0x85000000, 64, 32, TexelLayout::kSwizzled, 0, 8, false},
      {"DXT5 swizzled", 0x87000000, 64, 64, TexelLayout::kSwizzled, 4, 12, false},
      {"RGBA8 tiled", 0x0C000000, 64, 64, TexelLayout::kTiled, 0, 64, false},
      {"RGBA8 tiled strip", 0x0C000000, 96, 64, TexelLayout::kTiled, 20, 30, false},
      {"RGBA8 tiled short", 0x0C000000, 64, 64, TexelLayout::kTiled, 0, 64, true},
      {"DXT5 tiled", 0x87000000, 64, 64, TexelLayout::kTiled, 0, 16, false},
      {"RGBA8 linear", 0x0C000000, 20, 9, TexelLayout::kLinear, 2, 7, false},
      {"RGBA8 linear short", 0x0C000000, 20, 9, TexelLayout::kLinear, 0, 9, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TexelFormat format = LookUpTexelFormat(c.format);
    std::vector<uint8_t> memory(uint64_t{c.width} * c.height * 8 + 64);
    // The i / 251 term breaks the 256-byte period of i * 13, so a read that is off by exactly 256
    // bytes still gives a different value.
    for (size_t i = 0; i < memory.size(); ++i) memory[i] = static_cast<uint8_t>(i * 13 + i / 251);
    TextureDescription d;
    d.address = memory.data();
    d.format = c.format;
    d.width = c.width;
    d.height = c.height;
    d.row_length = c.width;
    d.layout = c.layout;
    const LevelGeometry g = LevelOf(d, format, 0);
    // For the short linear case this is 720 - 40 = 680. Row 8 starts at 640, so its last 40 bytes
    // must read as zero.
    const uint64_t limit = c.short_memory ? g.bytes - 40 : memory.size();
    std::vector<uint8_t> expected(uint64_t{c.count} * g.row_bytes);
    for (uint32_t y = c.first; y < c.first + c.count; ++y) {
      for (uint32_t x = 0; x < g.columns; ++x) {
        const uint64_t at = ReferenceOffset(c.layout, g, format, x, y);
        for (uint32_t b = 0; b < g.element_bytes; ++b) {
          expected[uint64_t{y - c.first} * g.row_bytes + x * g.element_bytes + b] =
              at + b < limit ? memory[at + b] : 0;
        }
      }
    }
    // Filled with a value other than zero, so that bytes past the limit show up if they are
    // skipped instead of cleared.
    std::vector<uint8_t> rows(expected.size(), 0xEE);
    ASSERT_TRUE(GatherRows(d, format, g, c.first, c.count, limit, rows.data()));
    EXPECT_EQ(expected, rows);

    // Written back, whole levels land where they were read from; nothing
    // at or past the limit is touched.
    if (c.first != 0 || c.count != g.rows) continue;
    std::vector<uint8_t> whole;
    ASSERT_TRUE(GatherLevel(d, format, 0, limit, &whole));
    const std::vector<uint8_t> before = memory;
    // Cleared up to the limit, so the old bytes can only return through ScatterLevel. Those from
    // the limit on keep their pattern for the last check.
    std::fill(memory.begin(), memory.begin() + static_cast<std::ptrdiff_t>(limit), 0);
    ASSERT_TRUE(ScatterLevel(d, format, 0, limit, whole));
    for (uint32_t y = 0; y < g.rows; ++y) {
      for (uint32_t x = 0; x < g.columns; ++x) {
        const uint64_t at = ReferenceOffset(c.layout, g, format, x, y);
        for (uint32_t b = 0; b < g.element_bytes; ++b) {
          if (at + b < limit) {
            ASSERT_EQ(before[at + b], memory[at + b]) << x << "," << y;
          }
        }
      }
    }
    // Only the short cases have bytes here; otherwise the limit is the end of memory and the range
    // is empty.
    EXPECT_TRUE(std::equal(before.begin() + static_cast<std::ptrdiff_t>(limit), before.end(),
                           memory.begin() + static_cast<std::ptrdiff_t>(limit)));
  }
}

TEST(TexelFormatTest, GpuCompressedAndUnknownWords) {
  for (uint32_t word : {0x80000000u, 0x81000000u, 0x82000000u, 0x83000000u}) {
    EXPECT_EQ(TexelKind::kGpuCompressed, LookUpTexelFormat(word).kind) << std::hex << word;
  }
  EXPECT_EQ(TexelKind::kR16F, LookUpTexelFormat(0x0B006000u).kind) << "one half float";
  EXPECT_EQ(16u, LookUpTexelFormat(0x0B006000u).bits);
  // The first word has the same top byte as 0x0C000000, which is a known format, so a lookup by
  // that byte alone would fail here.
  for (uint32_t word : {0x0C003000u, 0x13006000u, 0x12345678u}) {
    EXPECT_EQ(TexelKind::kUnknown, LookUpTexelFormat(word).kind) << std::hex << word;
  }
}

}  // namespace
}  // namespace platform::gpu
