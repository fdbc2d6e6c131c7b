#include "framework/graphics/surface/pixel_copy.h"

#include <gtest/gtest.h>

#include "tests/support/morton_reference.h"

#include <cstring>
#include <vector>

#include "framework/graphics/surface/pixel_format.h"
#include "framework/graphics/surface/surface_result.h"

namespace qel {
namespace {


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
  const Case cases[] = {{"RGBA8 square", 4, 8, 8, 4, 8, 8},   {"BGRA8 wide", 6, 16, 2, 4, 16, 2},
                        {"RGBA8 tall", 4, 2, 16, 4, 2, 16},   {"odd rows", 4, 4, 1, 4, 4, 1},
                        {"DXT1", 16, 16, 8, 8, 4, 2},         {"DXT5", 20, 8, 8, 16, 2, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t count = size_t{c.across} * c.down;
    std::vector<uint8_t> source(count * c.bytes);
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
    const uint32_t tile_row = block ? 64 : info.GetByteSize(32);
    const uint32_t tile_rows = block ? 8 : 32;
    std::vector<uint8_t> source(size_t{rows} * row_bytes);
    for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(i * 13 + i / 251);
    std::vector<uint8_t> out(source.size(), 0);
    ASSERT_EQ(kSurfaceOk, CopyToTiled(info, out.data(), source.data(), c.width, c.height));
    const uint32_t across = row_bytes / tile_row;
    for (uint32_t y = 0; y < rows; ++y) {
      for (uint32_t b = 0; b < row_bytes; ++b) {
        const size_t tile = size_t{y / tile_rows} * across + b / tile_row;
        const size_t at = tile * tile_row * tile_rows + (y % tile_rows) * tile_row + b % tile_row;
        ASSERT_EQ(source[size_t{y} * row_bytes + b], out[at]) << y << "," << b;
      }
    }
  }
}

TEST(CopyToTiledTest, OnlyWholeTilesAreWritten) {
  std::vector<uint8_t> source(48 * 40 * 4, 0xEE);
  std::vector<uint8_t> out(source.size(), 0);
  ASSERT_EQ(kSurfaceOk, CopyToTiled(PixelFormatInfo(4), out.data(), source.data(), 48, 40));
  EXPECT_EQ(0xEE, out[0]);
  EXPECT_EQ(0xEE, out[32 * 32 * 4 - 1]);
  EXPECT_EQ(0, out[32 * 32 * 4]);
}

}  // namespace
}  // namespace qel
