/*
 * Checks the arithmetic that turns a surface request into padded sizes, a pitch and a buffer size,
 * and the format helpers beneath it. A table of requests is run through ComputeSurfaceLayout,
 * which reads its request and also reads and rewrites the alignment shift in its output. The
 * remaining tests pin the refusal values of the format lookups, the rounding helpers and the rule
 * for changing a format. Nothing here needs a device or a pool.
 */
#include "framework/graphics/surface/surface_layout.h"

#include <gtest/gtest.h>

#include "framework/graphics/surface/pixel_format.h"
#include "framework/graphics/surface/surface_result.h"

namespace qel {
namespace {

struct LayoutCase {
  const char* name;
  int16_t width, height;
  int32_t format, layout, mips, pitch, usage, buffers;
  int16_t shift_in;
  int16_t padded_width, padded_height;
  int32_t out_pitch, size;
  int16_t shift_out;
};

// In the first row 100 texels round up to 104, so the pitch is 104 * 4 = 416 and the size 416 * 60
// = 24960. With shift 9 that size rounds up to 49 * 512 = 25088.
TEST(ComputeSurfaceLayoutTest, Figures) {
  const LayoutCase cases[] = {
      {"linear texture, one buffer", 100, 60, 4, 1, 1, 0, 0, 1, 0, 104, 60, 416, 24960, 2},
      {"two buffers, shift 0 raised to 2", 100, 60, 4, 1, 1, 0, 0, 2, 0, 104, 60, 416, 24960, 2},
      {"two buffers, shift 9", 100, 60, 4, 1, 1, 0, 0, 2, 9, 104, 60, 416, 25088, 9},
      {"tiled", 100, 60, 4, 3, 1, 0, 0, 1, 0, 128, 64, 512, 32768, 2},
      {"mip levels pad to powers of two", 100, 60, 4, 1, 2, 0, 0, 1, 0, 128, 64, 512, 49152, 2},
      {"DXT1 swizzled", 256, 256, 16, 2, 1, 0, 0, 1, 0, 256, 256, 128, 32768, 3},
      {"display raised to 512", 300, 200, 4, 1, 1, 0, 2, 1, 0, 512, 200, 2048, 409600, 9},
      {"render target", 960, 544, 4, 1, 1, 0, 1, 1, 0, 960, 544, 3840, 2088960, 9},
      {"pitch sets the padded width", 100, 10, 4, 1, 1, 4096, 0, 1, 0, 1024, 10, 4096, 40960, 2},
      {"YUV P2", 16, 8, 27, 1, 1, 0, 0, 1, 0, 16, 8, 16, 16 * 8 + 8 * 8, 2},
      {"YUV P3", 16, 8, 28, 1, 1, 0, 0, 1, 0, 16, 8, 16, 16 * 8 + 2 * 4 * 8, 2},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    SurfaceLayoutRequest request;
    request.width = c.width;
    request.height = c.height;
    request.format = c.format;
    request.layout = c.layout;
    // The shift comes from the format lookup, so a wrong entry there fails these figures too.
    request.shift = GetPixelFormatShift(c.format);
    request.mip_count = c.mips;
    request.pitch = c.pitch;
    request.usage = c.usage;
    request.buffer_count = c.buffers;
    SurfaceLayout out;
    // The shift is input as well as output and must be set before the call: 0 comes back as 2,
    // while 9 is kept.
    out.alignment_shift = c.shift_in;
    ComputeSurfaceLayout(request, &out);
    EXPECT_EQ(c.padded_width, out.padded_width);
    EXPECT_EQ(c.padded_height, out.padded_height);
    EXPECT_EQ(c.out_pitch, out.pitch);
    EXPECT_EQ(c.size, out.buffer_size);
    EXPECT_EQ(c.shift_out, out.alignment_shift);
  }
}

TEST(ComputeSurfaceLayoutTest, AnUnknownLayoutZeroesOnlyThePaddedSize) {
  SurfaceLayoutRequest request;
  request.width = 10;
  request.height = 10;
  request.layout = 7;
  SurfaceLayout out;
  // Distinct nonzero values go in first, so that a field the call leaves alone can be told from
  // one it clears.
  out.pitch = 11;
  out.buffer_size = 12;
  out.alignment_shift = 3;
  out.padded_width = 5;
  ComputeSurfaceLayout(request, &out);
  EXPECT_EQ(0, out.padded_width);
  EXPECT_EQ(0, out.padded_height);
  EXPECT_EQ(11, out.pitch);
  EXPECT_EQ(12, out.buffer_size);
  EXPECT_EQ(3, out.alignment_shift);
}

TEST(ComputeSurfaceLayoutTest, RenderTargetBufferSize) {
  // 960 * 4 * 544 is already a multiple of 512, so alignment adds nothing.
  EXPECT_EQ(2088960, GetRenderTargetBufferSize(960, 544, 4, 1));
}

TEST(PixelFormatTest, ShiftsWordsAndHelpers) {
  struct Case {
    int32_t format;
    uint32_t shift;
    int32_t word;
  };
  // The shift is the base-two logarithm of the bits per texel: 5 for 32 bits, 2 for 4 bits. A
  // format may have a shift and still no texture word, as 7 does. Words with the top bit set are
  // negative as int32_t, so only a comparison with -1 tells a refusal.
  const Case cases[] = {{0, 4, 0x05000000}, {4, 5, 0x0C000000}, {5, 5, 0x0C003000},
                        {7, 6, -1},         {8, 7, -1},         {12, 0, -1},
                        {16, 2, static_cast<int32_t>(0x85000000)},
                        {21, 2, static_cast<int32_t>(0x94000000)},
                        {25, 0, -1},        {27, 3, static_cast<int32_t>(0x90001000)},
                        {100, 4, 0x09001000}, {101, 5, 0x13001000}, {102, 0, -1},
                        {103, 5, -1},       {33, 0, -1},        {-1, 0, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(c.shift, GetPixelFormatShift(c.format));
    EXPECT_EQ(c.word, GetGpuTextureFormat(c.format));
  }
  EXPECT_EQ(0x02444000, GetDepthStencilFormat(100));
  EXPECT_EQ(0x00044000, GetDepthStencilFormat(101));
  EXPECT_EQ(-1, GetDepthStencilFormat(4));
  // Zero is a valid answer here, and -1 is the refusal.
  EXPECT_EQ(0, GetColorSurfaceFormat(4));
  EXPECT_EQ(-1, GetColorSurfaceFormat(6));
  EXPECT_EQ(0x08000000, GetColorSurfaceType(2));
  EXPECT_EQ(-1, GetColorSurfaceType(0));
  EXPECT_EQ(1u, NextPowerOfTwo(0));
  EXPECT_EQ(1u, NextPowerOfTwo(-5));
  EXPECT_EQ(4096u, NextPowerOfTwo(4096));
  EXPECT_EQ(8192u, NextPowerOfTwo(4097));
  // Zero and one share the result 0, so a caller that cares must test for zero first.
  EXPECT_EQ(0u, HighestBitIndex(0));
  EXPECT_EQ(0u, HighestBitIndex(1));
  EXPECT_EQ(1u, HighestBitIndex(3));
  EXPECT_EQ(31u, HighestBitIndex(0x80000000));
}

TEST(PixelFormatInfoTest, SetFormatKeepsTheSize) {
  PixelFormatInfo info(22);
  // Formats 22 and 14 both take 8 bits a texel, so the change is accepted. Format 4 takes 32 and
  // is refused, leaving 14 in place.
  EXPECT_EQ(kSurfaceOk, info.SetFormat(14));
  EXPECT_EQ(14, info.GetFormat());
  EXPECT_EQ(kSurfaceErrorBadState, info.SetFormat(4));
  EXPECT_EQ(14, info.GetFormat());
  EXPECT_EQ(8u, PixelFormatInfo(21).GetByteSize(16));
  // One 4-bit texel is half a byte and rounds up to a whole one.
  EXPECT_EQ(1u, PixelFormatInfo(21).GetByteSize(1));
}

}  // namespace
}  // namespace qel
