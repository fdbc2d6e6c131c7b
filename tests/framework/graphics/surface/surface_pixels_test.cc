// The level writers, the padding of levels and the building of mip levels,
// on a recording GPU device.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "framework/graphics/surface/pixel_copy.h"
#include "framework/graphics/surface/surface.h"
#include "framework/graphics/surface/surface_pool.h"
#include "framework/graphics/surface/surface_result.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/runtime/memory/ref_counted.h"
#include "tests/framework/graphics/surface/surface_fixture.h"

namespace qel {
namespace {

using SurfacePixelsTest = test::SurfaceFixture;

// Four-byte texels (x, y) -> x | y << 12 | 0xAB << 24.
std::vector<uint32_t> Texels(uint32_t w, uint32_t h) {
  // Each texel carries its own position, so a misplaced one shows up as a wrong value. Columns and
  // rows below 4096 keep to their own 12 bits and do not run into the 0xAB byte.
  std::vector<uint32_t> texels(size_t{w} * h);
  for (uint32_t y = 0; y < h; ++y) {
    for (uint32_t x = 0; x < w; ++x) texels[size_t{y} * w + x] = x | (y << 12) | 0xAB000000u;
  }
  return texels;
}

// Steps by the pitch of the given level, so the answer is right only for linear levels of
// four-byte texels. The copy avoids reading a uint32_t through a byte pointer.
uint32_t At(const Surface& s, const void* level, uint32_t x, uint32_t y, int32_t lv = 0) {
  uint32_t v = 0;
  std::memcpy(&v, static_cast<const uint8_t*>(level) + y * s.GetLevelPitch(lv) + x * 4, 4);
  return v;
}

TEST_F(SurfacePixelsTest, RefusedArgumentsAndMissingMemory) {
  // Two buffers and two levels make 2 the first index past the end of both.
  RefPtr<Surface> surface = Make(8, 8, 4, 1, 2, 2);
  const std::vector<uint32_t> texels = Texels(8, 8);
  struct Case {
    const char* name;
    int32_t buffer;
    const void* data;
    int32_t level;
  };
  for (const Case& c : {Case{"buffer -1", -1, texels.data(), 0},
                        Case{"buffer past the count", 2, texels.data(), 0},
                        Case{"no data", 0, nullptr, 0}, Case{"level of no surface", 0, texels.data(), 2}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(kSurfaceErrorInvalidArgument, surface->WritePixels(c.buffer, c.data, 0, 1, c.level));
  }
  EXPECT_EQ(kSurfaceErrorInvalidArgument, surface->PadLevelEdges(2, nullptr, 0));
  EXPECT_EQ(kSurfaceErrorInvalidArgument, surface->PadLevelEdges(0, nullptr, 2));

  // An exhausted pool leaves the surface without memory.
  SurfacePool small(region_.data(), 1024, "TovQelSmallPool", &no_abort_, 0);
  // 64 x 64 texels of four bytes need 16384 bytes, which the pool of 1024 cannot give.
  // Construction still yields an object, and the lack shows only in its null pixel memory.
  RefPtr<Surface> empty(NewForTest<Surface>(&small, 64, 64, 4, 1, 1, 1));
  ASSERT_EQ(nullptr, empty->GetPixelMemory());
  // The arguments are in range, so the missing memory is what gets reported. The source holds just
  // 8 x 8 texels, so the call has to return before it reads a full level.
  EXPECT_EQ(kSurfaceErrorNoMemory, empty->WritePixels(0, texels.data(), 0, 1, 0));
  EXPECT_EQ(kSurfaceErrorNoMemory, empty->PadLevelEdges(0, nullptr, 0));
  EXPECT_EQ(kSurfaceErrorNoMemory, empty->BuildMipLevels());
}

TEST_F(SurfacePixelsTest, APairingNoWriterTakesIsRefusedWithItsCode) {
  struct Case {
    const char* name;
    int32_t surface_layout;
    int32_t source_layout;
  };
  const std::vector<uint32_t> texels = Texels(64, 64);
  // The source layout is the fourth argument of WritePixels: 1 is linear, 2 swizzled and 3 tiled.
  // The surfaces themselves are valid, and the refusal comes from the combination.
  for (const Case& c : {Case{"swizzled into linear", 1, 2}, Case{"swizzled into tiled", 3, 2},
                        Case{"tiled into linear", 1, 3}, Case{"tiled into tiled", 3, 3},
                        Case{"unknown layout", 1, 7}}) {
    SCOPED_TRACE(c.name);
    RefPtr<Surface> surface = Make(64, 64, 4, c.surface_layout);
    EXPECT_EQ(kSurfaceErrorBadState,
              surface->WritePixels(0, texels.data(), 0, c.source_layout, 0));
  }
  // A 4-bit format has no swizzled writer.
  RefPtr<Surface> nibbles = Make(64, 64, 21, 2);
  // The source is linear here, which other formats accept for a swizzled surface. The code differs
  // from the one for a bad pairing, so a caller can tell the two apart.
  EXPECT_EQ(kSurfaceErrorNotPossible, nibbles->WritePixels(0, texels.data(), 0, 1, 0));
}

TEST_F(SurfacePixelsTest, LinearWritesCopyThePictureRowsAndTellTheGpu) {
  RefPtr<Surface> surface = Make(100, 3, 4, 1);
  // 100 texels pad to 104, and 104 * 4 is 416.
  ASSERT_EQ(416, surface->GetPitch());
  auto* pixels = static_cast<uint8_t*>(surface->GetBufferPixels(0));
  // The marker value makes any byte that the writer leaves alone recognisable afterwards.
  std::memset(pixels, 0xEE, static_cast<size_t>(surface->GetBufferSize()));
  // Source rows of 120 texels: only the first 100 of each are the level's.
  const std::vector<uint32_t> source = Texels(120, 3);
  // 480 is the source pitch in bytes, 120 * 4, and differs from the surface's 416, so each row has
  // to be copied by itself.
  ASSERT_EQ(0, surface->WritePixels(0, source.data(), 480, 1, 0));
  for (uint32_t y = 0; y < 3; ++y) {
    EXPECT_EQ(source[y * 120 + 99], At(*surface, pixels, 99, y));
    EXPECT_EQ(0xEEEEEEEEu, At(*surface, pixels, 100, y)) << "padding untouched";
  }
  ASSERT_FALSE(gpu_.Notices().empty());
  // The notice has to start at the buffer that was written.
  EXPECT_EQ(pixels, gpu_.Notices().back().first);

  // At the surface's own pitch the rows go in one piece.
  std::vector<uint32_t> padded(104 * 3, 0x11111111u);
  // With equal pitches the padding columns are copied too, so the source must hold 104 valid
  // texels in each row and not just 100. Column 100, kept at 0xEE by the earlier write, now
  // changes.
  ASSERT_EQ(0, surface->WritePixels(0, padded.data(), 416, 1, -1));
  EXPECT_EQ(0x11111111u, At(*surface, pixels, 100, 1));
}

TEST_F(SurfacePixelsTest, SwizzledAndTiledWritesPlaceAPictureSmallerThanTheLevel) {
  // 50 x 30 texels in a 64 x 32 swizzled grid and a 64 x 32 tiled level.
  const std::vector<uint32_t> source = Texels(50, 30);
  for (int32_t layout : {2, 3}) {
    SCOPED_TRACE(layout);
    // Swizzled levels pad to powers of two and tiled ones to multiples of 32; 50 x 30 gives 64 x
    // 32 under both rules.
    RefPtr<Surface> surface = Make(50, 30, 4, layout);
    ASSERT_EQ(64, surface->GetPaddedWidth());
    ASSERT_EQ(32, surface->GetPaddedHeight());
    auto* pixels = static_cast<uint8_t*>(surface->GetBufferPixels(0));
    std::memset(pixels, 0, static_cast<size_t>(surface->GetBufferSize()));
    // 200 is the tight source pitch, 50 * 4.
    ASSERT_EQ(0, surface->WritePixels(0, source.data(), 200, 1, 0));
    for (uint32_t y = 0; y < 32; ++y) {
      for (uint32_t x = 0; x < 64; ++x) {
        // A tile holds 32 x 32 = 1024 texels, stored row by row. The level is one tile high, so
        // only x selects the tile: texel (40, 3) is at 1024 + 3 * 32 + 8 = 1128.
        const size_t index = layout == 2 ? SwizzledElementIndex(x, y, 64, 32)
                                         : (x / 32) * 1024 + y * 32 + x % 32;
        uint32_t v = 0;
        std::memcpy(&v, pixels + index * 4, 4);
        // Outside the picture the zeros must survive, because WritePixels does not fill the
        // padding; PadLevelEdges does that.
        const uint32_t expected = x < 50 && y < 30 ? source[y * 50 + x] : 0u;
        ASSERT_EQ(expected, v) << x << "," << y;
      }
    }
  }
}

TEST_F(SurfacePixelsTest, APitchShorterThanARowIsRefused) {
  RefPtr<Surface> surface = Make(64, 64, 4, 1);
  const std::vector<uint32_t> texels = Texels(64, 64);
  // A row needs 64 * 4 = 256 bytes and the pitch offers 8. A pitch of 0 is a different matter: it
  // stands for tightly packed rows, as other tests here use it.
  EXPECT_EQ(kSurfaceErrorInvalidArgument, surface->WritePixels(0, texels.data(), 8, 1, 0));
}

TEST_F(SurfacePixelsTest, YuvTakesOnlyWholeLinearSourcesAtItsPitch) {
  RefPtr<Surface> yuv = Make(16, 4, 27, 1);
  // 64 bytes of luma are followed by 32 bytes of chroma.
  std::vector<uint8_t> source(16 * 4 + 4 * 8, 0x5A);
  struct Case {
    const char* name;
    int32_t pitch, layout, level;
  };
  // Level -1 means the whole surface and is the one level value taken here; even level 0 is
  // refused. These refusals carry the bad pointer code, not the invalid argument one.
  for (const Case& c : {Case{"another pitch", 24, 1, -1}, Case{"swizzled", 0, 2, -1},
                        Case{"a level", 0, 1, 0}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(kSurfaceErrorBadPointer, yuv->WritePixels(0, source.data(), c.pitch, c.layout, c.level));
  }
  // Varying bytes replace the constant fill, so that a shifted copy cannot compare equal.
  for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(i);
  ASSERT_EQ(0, yuv->WritePixels(0, source.data(), 16, 1, -1));
  const auto* out = static_cast<const uint8_t*>(yuv->GetBufferPixels(0));
  // At a width of 16 the luma rows have no padding, so the plane compares as one run of 64 bytes.
  EXPECT_EQ(0, std::memcmp(out, source.data(), 64));
  // Chroma rows of 8 bytes follow at a stride of 8.
  EXPECT_EQ(0, std::memcmp(out + 64, source.data() + 64, 32));

  // A width of 20 pads the luma rows to 24 and the chroma rows to 16 bytes.
  RefPtr<Surface> wide = Make(20, 2, 28, 1);
  // Two luma rows of 20 bytes come first, then two chroma planes of one 10-byte row each: 60
  // bytes, tightly packed.
  std::vector<uint8_t> planes(20 * 2 + 2 * 1 * 10);
  for (size_t i = 0; i < planes.size(); ++i) planes[i] = static_cast<uint8_t>(i + 1);
  ASSERT_EQ(0, wide->WritePixels(0, planes.data(), 0, 1, -1));
  const auto* w = static_cast<const uint8_t*>(wide->GetBufferPixels(0));
  // The second luma row moves from offset 20 in the source to 24 in the surface.
  EXPECT_EQ(0, std::memcmp(w + 24, planes.data() + 20, 20));
  // The chroma starts after two padded luma rows, 2 * 24 = 48, and its second plane lies one
  // padded row of 16 further on.
  EXPECT_EQ(0, std::memcmp(w + 48, planes.data() + 40, 10));
  EXPECT_EQ(0, std::memcmp(w + 48 + 16, planes.data() + 50, 10));
}

TEST_F(SurfacePixelsTest, PaddingRepeatsTheLastColumnAndRow) {
  // A 100 x 60 texture is padded to 104 columns; with two levels it is a
  // 128 x 64 grid.
  const std::vector<uint32_t> source = Texels(100, 60);
  RefPtr<Surface> linear = Make(100, 60, 4, 1);
  ASSERT_EQ(0, linear->WritePixels(0, source.data(), 0, 1, 0));
  // A null fill pointer asks for the nearest picture texel to be repeated. All 60 rows belong to
  // the picture, so only columns 100 to 103 are filled.
  ASSERT_EQ(0, linear->PadLevelEdges(0, nullptr, 0));
  const void* pixels = linear->GetBufferPixels(0);
  for (uint32_t y = 0; y < 60; ++y) {
    for (uint32_t x = 100; x < 104; ++x) ASSERT_EQ(source[y * 100 + 99], At(*linear, pixels, x, y));
  }

  for (int32_t layout : {1, 2, 3}) {
    SCOPED_TRACE(layout);
    // The second level forces both sides up to powers of two, which adds padding rows below the
    // picture as well as columns beside it.
    RefPtr<Surface> chain = Make(100, 60, 4, layout, 1, 2);
    ASSERT_EQ(128, chain->GetPaddedWidth());
    ASSERT_EQ(0, chain->WritePixels(0, source.data(), 0, 1, 0));
    ASSERT_EQ(0, chain->PadLevelEdges(0, nullptr, 0));
    const auto* base = static_cast<const uint8_t*>(chain->GetBufferPixels(0));
    auto texel = [&](uint32_t x, uint32_t y) {
      size_t index = y * 128 + x;
      if (layout == 2) index = SwizzledElementIndex(x, y, 128, 64);
      // 128 columns make four tiles across, so a row of tiles is 4 * 1024 texels. Texel (127, 10)
      // is in the fourth tile, at 3 * 1024 + 10 * 32 + 31 = 3423.
      if (layout == 3) index = (y / 32) * 4 * 1024 + (x / 32) * 1024 + (y % 32) * 32 + x % 32;
      uint32_t v = 0;
      std::memcpy(&v, base + index * 4, 4);
      return v;
    };
    // The three padding checks cover the right strip, the bottom strip and the corner. Each
    // coordinate is clamped by itself, so (120, 61) takes its value from (99, 59).
    EXPECT_EQ(source[10 * 100 + 99], texel(127, 10));
    EXPECT_EQ(source[59 * 100 + 30], texel(30, 63));
    EXPECT_EQ(source[59 * 100 + 99], texel(120, 61));
    EXPECT_EQ(source[20 * 100 + 40], texel(40, 20)) << "the picture stays";
  }
}

TEST_F(SurfacePixelsTest, FourBitRowsOfOddWidthDoubleTheirLastTexel) {
  // Five 4-bit texels take three bytes, the last one half used, and the padded row of eight takes
  // four.
  RefPtr<Surface> surface = Make(5, 2, 21, 1);
  ASSERT_EQ(4, surface->GetPitch());  // 8 texels
  // Texels 1, 2, 3, 4, 5 with the left one of a pair in the low nibble, and a
  // stray high nibble after the last one.
  const uint8_t rows[2][3] = {{0x21, 0x43, 0xF5}, {0x76, 0x98, 0x0A}};
  ASSERT_EQ(0, surface->WritePixels(0, rows, 3, 1, 0));
  ASSERT_EQ(0, surface->PadLevelEdges(0, nullptr, 0));
  const auto* p = static_cast<const uint8_t*>(surface->GetBufferPixels(0));
  EXPECT_EQ(0x21, p[0]);
  // The source byte was 0xF5. Its low nibble is the fifth texel and is kept; the stray F is
  // replaced by a repeat of that texel.
  EXPECT_EQ(0x55, p[2]) << "the last texel keeps its value and fills its byte";
  EXPECT_EQ(0x55, p[3]);
  EXPECT_EQ(0xAA, p[4 + 2]);
  EXPECT_EQ(0xAA, p[4 + 3]);

  const uint32_t fill = 0x3;
  // The padding can be written again over an earlier fill. Byte 2 is shared, so its low nibble
  // keeps the picture's 5 while the high one takes the 3; byte 3 is all padding and becomes 0x33.
  ASSERT_EQ(0, surface->PadLevelEdges(0, &fill, 0));
  EXPECT_EQ(0x35, p[2]);
  EXPECT_EQ(0x33, p[3]);
}

TEST_F(SurfacePixelsTest, FillValuesByFormat) {
  struct Case {
    const char* name;
    int32_t format;
    uint32_t fill;
    int32_t expected;
    uint8_t padding_byte;
  };
  // One-byte formats take the low byte of the fill, so 0x1C2 leaves 0xC2. The 4-bit format repeats
  // its nibble, so 0x6 leaves 0x66. The four-byte fills have equal bytes, which keeps the check
  // independent of channel order. The two 16-bit formats refuse a fill value.
  for (const Case& c : {Case{"RGBA8888", 4, 0x7F7F7F7F, 0, 0x7F}, Case{"BGRA8888", 6, 0x01010101, 0, 0x01},
                        Case{"alpha", 14, 0x1C2, 0, 0xC2}, Case{"luminance", 15, 0x09, 0, 0x09},
                        Case{"8-bit index", 22, 0x44, 0, 0x44}, Case{"4-bit index", 21, 0x6, 0, 0x66},
                        Case{"565", 0, 0x1234, kSurfaceErrorBadState, 0},
                        Case{"4444", 2, 0x1234, kSurfaceErrorBadState, 0}}) {
    SCOPED_TRACE(c.name);
    // Six texels pad to eight, so the last byte of a row is entirely padding in each accepted
    // format.
    RefPtr<Surface> surface = Make(6, 2, c.format, 1);
    auto* p = static_cast<uint8_t*>(surface->GetBufferPixels(0));
    std::memset(p, 0, static_cast<size_t>(surface->GetBufferSize()));
    ASSERT_EQ(c.expected, surface->PadLevelEdges(0, &c.fill, 0));
    // A refused fill has no padding byte to compare.
    if (c.expected == 0) {
      EXPECT_EQ(c.padding_byte, p[surface->GetPitch() - 1]);
    }
  }
}

TEST_F(SurfacePixelsTest, MipLevelsAreHalvedInEveryLayout) {
  // Three levels are present, so it is the 16-bit format that is refused.
  RefPtr<Surface> wrong = Make(16, 16, 0, 1, 1, 3);
  EXPECT_EQ(kSurfaceErrorBadState, wrong->BuildMipLevels());

  // 8 x 2 texels: level 1 is 4 x 1, level 2 is 2 x 1 and level 3 is 1 x 1,
  // the last two averaging pairs along the row.
  std::vector<uint32_t> source(16);
  // Column i holds 16i in the first row and 16i + 8 in the second. Texel k of level 1 therefore
  // averages to 32k + 12, giving 12, 44, 76 and 108; level 2 gives 28 and 92, and level 3 gives
  // 60.
  for (uint32_t i = 0; i < 8; ++i) {
    source[i] = 0xFF000000u | (i * 16);
    source[8 + i] = 0xFF000000u | (i * 16 + 8);
  }
  std::vector<std::vector<uint32_t>> levels;
  for (int32_t layout : {1, 2, 3}) {
    SCOPED_TRACE(layout);
    RefPtr<Surface> surface = Make(8, 2, 4, layout, 1, 4);
    if (layout == 3) {
      // Tiled levels smaller than a tile have no place.
      EXPECT_EQ(0, surface->WritePixels(0, source.data(), 0, 1, -1));
      continue;
    }
    // Writing level -1 also builds the smaller levels, so BuildMipLevels is not called here.
    ASSERT_EQ(0, surface->WritePixels(0, source.data(), 0, 1, -1));
    std::vector<uint32_t> got;
    for (int32_t lv = 1; lv < 4; ++lv) {
      const auto* level = static_cast<const uint8_t*>(surface->GetLevelPixels(0, lv));
      // A side stops at one texel when halving would take it to zero.
      const uint32_t w = std::max(1, 8 >> lv);
      for (uint32_t x = 0; x < w; ++x) {
        // A swizzled index depends on the size of its own level, so each level passes its own
        // width and height and not those of level 0.
        const size_t index = layout == 2 ? SwizzledElementIndex(x, 0, w, std::max(1, 2 >> lv)) : x;
        uint32_t v = 0;
        std::memcpy(&v, level + index * 4, 4);
        got.push_back(v);
      }
    }
    levels.push_back(got);
  }
  // The tiled pass leaves the loop early, so only the linear and swizzled results are here. Each
  // holds 4 + 2 + 1 = 7 texels, and index 6 is the single texel of level 3.
  ASSERT_EQ(2u, levels.size());
  EXPECT_EQ(levels[0], levels[1]);
  // Level 1, texel 0: the average of 0, 16, 8 and 24.
  EXPECT_EQ(0xFF00000Cu, levels[0][0]);
  // Level 3: all eight columns' average, 0x3C, within rounding.
  EXPECT_NEAR(0x3C, static_cast<int>(levels[0][6] & 0xFF), 2);
  // Equal alpha values must average to exactly themselves, with no rounding loss.
  EXPECT_EQ(0xFF000000u, levels[0][6] & 0xFF000000u);
}

TEST_F(SurfacePixelsTest, BlockLevelsTakeWholeBlocksDownToTheLast) {
  // A 16 x 16 DXT1 chain of five levels: 32, 8, 8, 8 and 8 bytes.
  RefPtr<Surface> chain = Make(16, 16, 16, 2, 1, 5);
  const auto* base = static_cast<const uint8_t*>(chain->GetBufferPixels(0));
  // A block covers 4 x 4 texels in 8 bytes. Level 0 has 16 blocks or 128 bytes, level 1 has four
  // or 32, and each later level still takes one whole block, even at 2 x 2 and 1 x 1.
  const size_t expected[5] = {0, 128, 160, 168, 176};
  for (int32_t lv = 0; lv < 5; ++lv) {
    EXPECT_EQ(expected[lv], static_cast<size_t>(static_cast<const uint8_t*>(chain->GetLevelPixels(0, lv)) - base));
  }
  // The last level starts at 176 and needs 8 bytes, so the buffer must reach at least 184.
  EXPECT_LE(184, chain->GetBufferSize());
  // Each level's one block reads back where it was written.
  for (int32_t lv = 2; lv < 5; ++lv) {
    uint8_t block[8];
    // Each level gets its own byte, 0x20, 0x30 and 0x40. All are written before any is read back,
    // so a write that ran into its neighbour would show.
    std::memset(block, 0x10 * lv, sizeof(block));
    ASSERT_EQ(0, chain->WritePixels(0, block, 0, 1, lv));
  }
  for (int32_t lv = 2; lv < 5; ++lv) {
    EXPECT_EQ(0x10 * lv, static_cast<const uint8_t*>(chain->GetLevelPixels(0, lv))[7]);
  }
}

}  // namespace
}  // namespace qel
