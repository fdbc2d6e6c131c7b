/*
 * Checks the copies that rearrange row-ordered pixels into the swizzled and tiled layouts. Each
 * test fills a source with a byte pattern, copies it into a buffer of known content and works out
 * on its own where every element should be. Swizzled places come from the bitwise reference, tiled
 * ones from arithmetic in the test. For block formats the element is a block of 4 by 4 pixels, so
 * sizes in pixels are divided by 4 before a place is computed.
 */
#include "framework/graphics/surface/pixel_copy.h"

#include <gtest/gtest.h>

#include "tests/support/morton_reference.h"

#include <cstring>
#include <vector>

#include "framework/graphics/surface/pixel_format.h"
#include "framework/graphics/surface/surface_result.h"

namespace qel {
namespace {


// Both sides run over the powers of two from 1 to 32 independently, so squares, wide and tall
// shapes and single rows or columns are all compared, element by element.
TEST(SwizzledElementIndexTest, MatchesTheBitwiseRuleForEveryShape) {
  for (uint32_t w = 1; w <= 32; w *= 2) {
    for (uint32_t h = 1; h <= 32; h *= 2) {
      for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) {
          ASSERT_EQ(qrt_test::ReferenceSwizzledIndex(x, y, w, h), SwizzledElementIndex(x, y, w, h))
              << x << "," << y << " of " << w << "x" << h;
        }
      }
    }
  }
}

TEST(CopyToSwizzledTest, ElementsLandAtTheirIndex) {
  struct Case {
    const char* name;
    int32_t format;
    int32_t width, height;
    uint32_t bytes;  // of one element
    uint32_t across, down;
  };
  // `across` and `down` count elements, not pixels: DXT1 at 16 by 8 pixels is 4 by 2 blocks of 8
  // bytes, DXT5 at 8 by 8 is 2 by 2 blocks of 16.
  const Case cases[] = {{"RGBA8 square", 4, 8, 8, 4, 8, 8},   {"BGRA8 wide", 6, 16, 2, 4, 16, 2},
                        {"RGBA8 tall", 4, 2, 16, 4, 2, 16},   {"odd rows", 4, 4, 1, 4, 4, 1},
                        {"DXT1", 16, 16, 8, 8, 4, 2},         {"DXT5", 20, 8, 8, 16, 2, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t count = size_t{c.across} * c.down;
    std::vector<uint8_t> source(count * c.bytes);
    // 7 is odd, so the pattern repeats only after 256 bytes. The largest case, 8 by 8 at 4 bytes,
    // is exactly that long, so no two source bytes of a case are equal and a misplaced element
    // cannot match.
    for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(i * 7 + 1);
    std::vector<uint8_t> out(source.size(), 0);
    ASSERT_EQ(kSurfaceOk, CopyToSwizzled(PixelFormatInfo(c.format), out.data(), source.data(),
                                         c.width, c.height));
    for (uint32_t y = 0; y < c.down; ++y) {
      for (uint32_t x = 0; x < c.across; ++x) {
        const uint64_t at = qrt_test::ReferenceSwizzledIndex(x, y, c.across, c.down);
        ASSERT_EQ(0, std::memcmp(&out[at * c.bytes], &source[(y * c.across + x) * c.bytes],
                                 c.bytes))
            << x << "," << y;
      }
    }
  }
}

TEST(CopyToSwizzledTest, OtherFormatsAreRefusedAndNothingIsWritten) {
  // Source and destination differ in every byte, so even a single byte written before the refusal
  // would show.
  std::vector<uint8_t> source(64, 1);
  std::vector<uint8_t> out(64, 0);
  for (int32_t format : {0, 2, 14, 17, 21, 22}) {
    EXPECT_EQ(kSurfaceErrorNotPossible,
              CopyToSwizzled(PixelFormatInfo(format), out.data(), source.data(), 4, 4));
  }
  EXPECT_EQ(std::vector<uint8_t>(64, 0), out);
}

TEST(CopyToTiledTest, RowsOfEachTileFollowEachOther) {
  struct Case {
    const char* name;
    int32_t format;
    int32_t width, height;
  };
  for (const Case& c : {Case{"RGBA8", 4, 64, 64}, Case{"A8 wide", 14, 96, 32},
                        Case{"Index4", 21, 64, 32}, Case{"DXT1 blocks", 16, 64, 64}}) {
    SCOPED_TRACE(c.name);
    const PixelFormatInfo info(c.format);
    const bool block = pixel_format::IsBlock(c.format);
    const uint32_t rows = block ? c.height / 4 : c.height;
    const uint32_t row_bytes = block ? c.width / 4 * 8 : info.GetByteSize(c.width);
    // A tile is 32 by 32 pixels, which is 8 by 8 blocks for a block format. One tile row is then 8
    // blocks of 8 bytes, 64 in all; DXT1 is the only block format in this list.
    const uint32_t tile_row = block ? 64 : info.GetByteSize(32);
    const uint32_t tile_rows = block ? 8 : 32;
    std::vector<uint8_t> source(size_t{rows} * row_bytes);
    // The i / 251 term keeps rows apart. An RGBA8 row of 64 pixels is 256 bytes, and i * 13 alone
    // would give every row the same bytes.
    for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(i * 13 + i / 251);
    std::vector<uint8_t> out(source.size(), 0);
    ASSERT_EQ(kSurfaceOk, CopyToTiled(info, out.data(), source.data(), c.width, c.height));
    const uint32_t across = row_bytes / tile_row;
    for (uint32_t y = 0; y < rows; ++y) {
      for (uint32_t b = 0; b < row_bytes; ++b) {
        const size_t tile = size_t{y / tile_rows} * across + b / tile_row;
        // Whole tiles before this one, then whole rows within it, then the byte in the row. RGBA8
        // at 64 by 64 with y = 33 and b = 130: tile 1 * 2 + 1 = 3, so 3 * 128 * 32 + 1 * 128 + 2 =
        // 12418.
        const size_t at = tile * tile_row * tile_rows + (y % tile_rows) * tile_row + b % tile_row;
        ASSERT_EQ(source[size_t{y} * row_bytes + b], out[at]) << y << "," << b;
      }
    }
  }
}

TEST(CopyToTiledTest, OnlyWholeTilesAreWritten) {
  std::vector<uint8_t> source(48 * 40 * 4, 0xEE);
  std::vector<uint8_t> out(source.size(), 0);
  // In 48 by 40 pixels one whole tile fits, 4096 bytes. The 16 columns and 8 rows beyond it are
  // left out, so byte 4095 is written and byte 4096 is not.
  ASSERT_EQ(kSurfaceOk, CopyToTiled(PixelFormatInfo(4), out.data(), source.data(), 48, 40));
  EXPECT_EQ(0xEE, out[0]);
  EXPECT_EQ(0xEE, out[32 * 32 * 4 - 1]);
  EXPECT_EQ(0, out[32 * 32 * 4]);
}

// Pictures smaller than the level, from padded rows: each element of the
// picture lands where the layout's rule puts it and no other byte of the
// level changes (whole squares, the elements past them, partial tiles).
TEST(CopyPartTest, PictureElementsLandByTheRuleAndNothingElseIsWritten) {
  struct Case {
    const char* name;
    bool tiled;
    int32_t format;
    int32_t width, height;                // the level, pixels
    int32_t picture_width, picture_height;
    int32_t pitch;                        // source bytes per row (of blocks)
  };
  // Most pitches are wider than the picture's row: 50 RGBA8 pixels need 200 bytes and the pitch is
  // 220. A copy that took the rows as tight would drift from the second row on.
  const Case cases[] = {
      {"RGBA8 swizzled whole", false, 4, 64, 32, 64, 32, 256},
      {"RGBA8 swizzled part", false, 4, 64, 64, 50, 30, 220},
      {"BGRA8 swizzled tall part", false, 6, 16, 128, 13, 127, 64},
      {"RGBA8 swizzled narrow", false, 4, 2, 64, 2, 61, 8},
      {"DXT1 swizzled part", false, 16, 128, 64, 90, 60, 200},
      {"DXT5 swizzled part", false, 20, 64, 64, 40, 36, 176},
      {"RGBA8 tiled part", true, 4, 96, 64, 70, 50, 300},
      {"A8 tiled whole", true, 14, 64, 64, 64, 64, 64},
      {"DXT5 tiled part", true, 20, 64, 64, 44, 40, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PixelFormatInfo info(c.format);
    const bool block = pixel_format::IsBlock(c.format);
    const uint32_t element = block ? (c.format == 16 ? 8 : 16) : info.GetByteSize(1);
    const uint32_t across = block ? c.width / 4 : c.width;
    const uint32_t down = block ? c.height / 4 : c.height;
    // Rounded up, because a block that is only partly covered is still stored: 90 pixels make 23
    // blocks.
    const uint32_t part_across = block ? (c.picture_width + 3) / 4 : c.picture_width;
    const uint32_t part_down = block ? (c.picture_height + 3) / 4 : c.picture_height;
    std::vector<uint8_t> source(size_t{part_down} * c.pitch);
    for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(i * 7 + i / 253);
    std::vector<uint8_t> out(size_t{across} * down * element, 0xCD);
    // Starts as the untouched level, and only the picture's elements are written over it.
    // Comparing whole buffers then also proves that the remaining bytes keep their 0xCD.
    std::vector<uint8_t> expected = out;
    const uint32_t tile = block ? 8 : 32;
    for (uint32_t y = 0; y < part_down; ++y) {
      for (uint32_t x = 0; x < part_across; ++x) {
        uint64_t at = 0;
        if (!c.tiled) {
          at = qrt_test::ReferenceSwizzledIndex(x, y, across, down) * element;
        } else {
          // The limits come from the level and not from the picture. A 70 by 50 picture in a 96 by
          // 64 level fills its last tiles only in part, and those elements are still expected.
          if (x >= across / tile * tile || y >= down / tile * tile) continue;
          // The place is counted in elements and scaled to bytes at the end. RGBA8, 96 across, x =
          // 33, y = 1: (1 * 1024 + 1 * 32 + 1) * 4 = 4228.
          at = ((uint64_t{y / tile} * (across / tile) + x / tile) * tile * tile +
                (y % tile) * tile + x % tile) *
               element;
        }
        std::memcpy(&expected[at], &source[size_t{y} * c.pitch + x * element], element);
      }
    }
    const int32_t result =
        c.tiled ? CopyPartToTiled(info, out.data(), source.data(), c.width, c.height,
                                  c.picture_width, c.picture_height, c.pitch)
                : CopyPartToSwizzled(info, out.data(), source.data(), c.width, c.height,
                                     c.picture_width, c.picture_height, c.pitch);
    ASSERT_EQ(kSurfaceOk, result);
    EXPECT_EQ(expected, out);
  }
}

}  // namespace
}  // namespace qel
