#include "platform/gpu/texel_layout.h"

#include <gtest/gtest.h>

#include "tests/support/morton_reference.h"

namespace platform::gpu {
namespace {


TEST(SwizzledIndexTest, KnownElements) {
  struct Case {
    uint32_t x, y, w, h;
    uint64_t index;
  };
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
      std::vector<bool> seen(w * h);
      for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) {
          const uint64_t index = SwizzledIndex(x, y, w, h);
          ASSERT_EQ(qrt_test::ReferenceSwizzledIndex(x, y, w, h), index);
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
  ASSERT_TRUE(GatherLevel(d, LookUpTexelFormat(0x0C000000), 0, 16, &rows));
  ASSERT_EQ(32u, rows.size());
  EXPECT_EQ(0xAB, rows[15]);
  EXPECT_EQ(0, rows[16]);
  d.layout = TexelLayout::kSwizzled;
  EXPECT_FALSE(GatherLevel(d, LookUpTexelFormat(0x94000000), 0, 16, &rows));
}

TEST(TexelFormatTest, GpuCompressedAndUnknownWords) {
  for (uint32_t word : {0x80000000u, 0x81000000u, 0x82000000u, 0x83000000u}) {
    EXPECT_EQ(TexelKind::kGpuCompressed, LookUpTexelFormat(word).kind) << std::hex << word;
  }
  for (uint32_t word : {0x0C003000u, 0x0B006000u, 0x13006000u, 0x12345678u}) {
    EXPECT_EQ(TexelKind::kUnknown, LookUpTexelFormat(word).kind) << std::hex << word;
  }
}

}  // namespace
}  // namespace platform::gpu
