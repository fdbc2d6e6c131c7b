/*
 * Tests the resampler from its parts upward: filter curves, the fixed-point weight tables built
 * from them, the arithmetic on single terms, then whole resizes through the filtered, nearest and
 * halving paths. A weight table holds one entry per destination pixel, listing the source bytes
 * that contribute and how much each counts. Filtered resizes apply such tables, while the nearest
 * kernels pick one source pixel each. Expected values are worked out by hand or recomputed in the
 * test, and the SSSE3 line pass is compared with the portable one.
 */
#include "framework/resource/image/resample/image_resample.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "framework/resource/image/image_result.h"
#include "framework/resource/image/pixel_format.h"
#include "framework/resource/image/resample/resample_lines.h"

namespace qel {
namespace {

// Owns a weight table for the length of a scope, so a test that stops early at an ASSERT still
// frees it. The count is kept because FreeResampleWeights needs the same number of entries the
// table was built with.
struct Weights {
  Weights(int32_t from, int32_t to, int32_t mode)
      : count(to), table(BuildResampleWeights(from, to, mode, nullptr)) {}
  ~Weights() { FreeResampleWeights(table, count, nullptr); }
  int32_t count;
  ResampleWeight* table;
};

TEST(ImageResampleTest, FiltersAndRadii) {
  struct Case {
    int32_t mode;
    float radius;
    float at_zero;
  };
  // Each row is a mode, the filter's reach in source pixels and its value at the centre. The
  // centre values need not be 1, as with 0.75 for mode 4, because the weights are normalised
  // later.
  const Case cases[] = {{1, 0.5f, 1.0f},    {2, 1.0f, 1.0f}, {3, 0.5f, 1.0f},
                        {4, 1.0f, 0.75f},   {5, 1.0f, 1.0f}, {6, 2.0f, 2.0f / 3.0f},
                        {7, 2.0f, 16.0f / 18.0f}, {8, 3.0f, 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    ResampleFilter filter = nullptr;
    float radius = 0;
    ASSERT_TRUE(GetResampleFilter(c.mode, &filter, &radius));
    EXPECT_EQ(c.radius, radius);
    EXPECT_NEAR(c.at_zero, filter(0.0f), 1e-6);
  }
  // Modes run from 1 to 8. The neighbours on both sides are refused before the output pointers are
  // touched, so null is acceptable here.
  EXPECT_FALSE(GetResampleFilter(0, nullptr, nullptr));
  EXPECT_FALSE(GetResampleFilter(9, nullptr, nullptr));
}

TEST(ImageResampleTest, SameSizeTriangleKeepsEachPixel) {
  Weights w(4, 4, 2);
  ASSERT_NE(nullptr, w.table);
  for (int32_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    // With radius 1 each pixel draws on itself and one neighbour per side. The triangle is 0 at
    // distance 1, so the neighbours weigh nothing and the centre carries 16384, which stands for
    // 1.0. Offsets count bytes, so pixel i is at 4 * i.
    ASSERT_EQ(3u, w.table[i].count);
    EXPECT_EQ(16384, w.table[i].contributors[1].weight);
    EXPECT_EQ(static_cast<uint32_t>(4 * i), w.table[i].contributors[1].offset);
    EXPECT_EQ(0, w.table[i].contributors[0].weight);
    EXPECT_EQ(0, w.table[i].contributors[2].weight);
  }
  // The edges repeat: the contributor left of pixel 0 is pixel 0.
  EXPECT_EQ(0u, w.table[0].contributors[0].offset);
  // On the right, pixel 4 would be at offset 16 and is held at pixel 3, offset 12.
  EXPECT_EQ(12u, w.table[3].contributors[2].offset);
}

TEST(ImageResampleTest, BellWeightsFollowTheCurve) {
  Weights w(5, 5, 4);
  ASSERT_NE(nullptr, w.table);
  // At integer positions the bell gives 0.75 at the centre and 0.125 on each
  // side; normalised, the centre is 0.75 of the whole.
  const ResampleWeight& middle = w.table[2];
  int32_t centre = 0;
  // The centre is found by its offset, pixel 2 at 4 bytes each, so the test does not depend on how
  // many contributors the table lists before it. The expected 12288 is 0.75 x 16384.
  for (uint32_t k = 0; k < middle.count; ++k) {
    if (middle.contributors[k].offset == 8) centre = middle.contributors[k].weight;
  }
  EXPECT_EQ(12288, centre);
}

TEST(ImageResampleTest, TermArithmetic) {
  struct Case {
    uint8_t value;
    int16_t weight;
    int16_t term;
  };
  // A term is value x weight / 256: 100 x 8192 / 256 = 3200. A full weight thus leaves the value
  // times 64, and even 255 with the largest weight stays within int16_t. Tiny products such as 3 x
  // 1 vanish.
  const Case cases[] = {{255, 16384, 16320}, {1, 16384, 64},  {100, 8192, 3200},
                        {3, 1, 0},           {255, -16384, -16320}, {0, 32767, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.term, internal::ResampleTerm(c.value, c.weight)) << int(c.value) << " " << c.weight;
  }
  // The result drops the factor of 64 and clamps to a byte: 16320 / 64 is 255, while 32767 / 64
  // would be 511 and is held at 255. Negative sums, which negative weights can produce, become 0.
  EXPECT_EQ(255, internal::ResampleResult(16320));
  EXPECT_EQ(0, internal::ResampleResult(-5));
  EXPECT_EQ(255, internal::ResampleResult(32767));
  EXPECT_EQ(3, internal::ResampleResult(255));  // truncated towards minus infinity
  EXPECT_EQ(-32768, internal::SaturatedWeight(-40000));
}

// Fills a repeatable pattern that wraps at 256. The i >> 5 part keeps it from repeating every 256
// bytes: bytes 0 and 256 would both be 0, but become 0 and 8.
std::vector<uint8_t> Ramp(int32_t w, int32_t h) {
  std::vector<uint8_t> bytes(static_cast<size_t>(4 * w * h));
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 13 + (i >> 5));
  return bytes;
}

TEST(ImageResampleTest, ShrinkingWithTheBoxAveragesPairs) {
  std::vector<uint8_t> source(8 * 4);
  for (int x = 0; x < 8; ++x) {
    for (int c = 0; c < 4; ++c) source[4 * x + c] = static_cast<uint8_t>(x * 30 + c);
  }
  std::vector<uint8_t> out(4 * 4);
  ImageEntry entry{out.data(), static_cast<uint32_t>(out.size())};
  // Each output pixel covers exactly two source pixels, so first bytes 0 and 30 give 15. The
  // tolerance of 1 below leaves room for fixed-point truncation.
  ASSERT_TRUE(ResizeImage(&entry, source.data(), 16, 32, 8, 1, PixelFormat::Rgba8888, 4, 1, 3,
                          nullptr));
  for (int x = 0; x < 4; ++x) {
    for (int c = 0; c < 4; ++c) {
      const int a = source[4 * (2 * x) + c];
      const int b = source[4 * (2 * x + 1) + c];
      EXPECT_NEAR((a + b) / 2.0, out[4 * x + c], 1.0) << x << "," << c;
    }
  }
}

TEST(ImageResampleTest, EnlargingWithTheTriangleInterpolatesAndRepeatsTheEdges) {
  const uint8_t source[8] = {0, 0, 0, 0, 200, 200, 200, 200};
  uint8_t out[16] = {};
  ImageEntry entry{out, sizeof(out)};
  // Doubling puts the output centres at source positions -0.25, 0.25, 0.75 and 1.25. The inner two
  // blend to 50 and 150; the outer two lie beyond the pixel centres and take the repeated edge
  // values 0 and 200.
  ASSERT_TRUE(ResizeImage(&entry, source, 16, 8, 2, 1, PixelFormat::Rgba8888, 4, 1, 2, nullptr));
  EXPECT_EQ(0, out[0]);
  EXPECT_NEAR(50, out[4], 1);
  EXPECT_NEAR(150, out[8], 1);
  EXPECT_NEAR(200, out[12], 1);
}

// Every refusal must happen before the first write, which the 0xCD filling proves. The real buffer
// stays at 64 bytes; only the size claimed in the entry changes.
TEST(ImageResampleTest, RefusedFormatsModesAndSmallDestinations) {
  std::vector<uint8_t> source = Ramp(4, 4);
  std::vector<uint8_t> out(4 * 4 * 4, 0xCD);
  ImageEntry entry{out.data(), static_cast<uint32_t>(out.size())};
  struct Case {
    const char* name;
    int32_t format, mode;
    uint32_t size;
  };
  const Case cases[] = {{"32-bit but not 4, 6 or 24", PixelFormat::Plain32, 1, 64},
                        {"filtered 16-bit", PixelFormat::Rgb565, 2, 64},
                        {"unknown mode", PixelFormat::Rgba8888, 9, 64},
                        {"one byte short", PixelFormat::Rgba8888, 2, 63}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    entry.size = c.size;
    SetImageError(kImageOk);
    EXPECT_FALSE(ResizeImage(&entry, source.data(), 16, 16, 4, 4, c.format, 4, 4, c.mode,
                             nullptr));
    EXPECT_EQ(kImageErrorUnsupported, GetImageError());
    for (const uint8_t b : out) ASSERT_EQ(0xCD, b);
  }
  ImageEntry empty{nullptr, 64};
  SetImageError(kImageOk);
  EXPECT_FALSE(ResizeImage(&empty, source.data(), 16, 16, 4, 4, PixelFormat::Rgba8888, 4, 4, 2,
                           nullptr));
  EXPECT_EQ(kImageErrorUnsupported, GetImageError());
}

// Calls the resize functions directly, without ResizeImage in front, so each has to check its own
// mode and source size. A zero width or height has to be caught before it is used for a scale
// ratio.
TEST(ImageResampleTest, AModeWithoutAFilterOrAnEmptySourceIsUnsupportedNotOutOfMemory) {
  std::vector<uint8_t> source = Ramp(4, 4);
  std::vector<uint8_t> out(4 * 4 * 4, 0xCD);
  for (const int32_t mode : {0, 9}) {
    SCOPED_TRACE(mode);
    SetImageError(kImageOk);
    EXPECT_FALSE(ResizeImageFiltered(out.data(), source.data(), 16, 16, 4, 4, 4, 4, mode,
                                     nullptr));
    EXPECT_EQ(kImageErrorUnsupported, GetImageError());
  }
  SetImageError(kImageOk);
  EXPECT_FALSE(ResizeImageFiltered(out.data(), source.data(), 16, 16, 0, 4, 4, 4, 2, nullptr));
  EXPECT_EQ(kImageErrorUnsupported, GetImageError());
  SetImageError(kImageOk);
  EXPECT_FALSE(ResizeNearest32(out.data(), source.data(), 16, 16, 4, 0, PixelFormat::Rgba8888,
                               4, 4, nullptr));
  EXPECT_EQ(kImageErrorUnsupported, GetImageError());
}

TEST(ImageResampleTest, TheFastPassMatchesThePortableOne) {
  if (!internal::HaveSsse3()) GTEST_SKIP() << "no SSSE3";
  for (const int32_t mode : {2, 3, 4, 5, 6, 7, 8}) {
    SCOPED_TRACE(mode);
    const std::vector<uint8_t> source = Ramp(13, 9);
    Weights w(13, 7, mode);
    ASSERT_NE(nullptr, w.table);
    // The steps place the output in three ways. With 4 and a pixel step of 36, each of the 9
    // source lines becomes a column; -4 does the same from the last column leftwards, hence the
    // start at byte 4 * 8. With 28, lines remain rows of 7 pixels.
    for (const int64_t line_step : {int64_t{4}, int64_t{-4}, int64_t{28}}) {
      // The 64 spare bytes are compared too, so a fast pass that writes different data past the
      // 252 bytes of output is noticed.
      std::vector<uint8_t> a(4 * 7 * 9 + 64);
      std::vector<uint8_t> b(a.size());
      uint8_t* base_a = a.data() + (line_step < 0 ? 4 * 8 : 0);
      uint8_t* base_b = b.data() + (line_step < 0 ? 4 * 8 : 0);
      const int64_t out_step = line_step == 28 ? 4 : 36;
      internal::ResampleLinesPortable({source.data(), 52, 9, w.table, 7, base_a, out_step, line_step});
      internal::ResampleLinesSsse3({source.data(), 52, 9, w.table, 7, base_b, out_step, line_step});
      EXPECT_EQ(a, b);
    }
  }
}

TEST(ImageResampleTest, DownsampleHalfRoundsDifferentlyOnEachPath) {
  // One channel of a 2 x 2 block holds 0, 1 / 0, 0: the general path sums
  // and shifts (0), the fast path averages rounding up twice (1).
  const auto run = [](int32_t width) {
    std::vector<uint8_t> source(static_cast<size_t>(4 * width * 2), 0);
    source[4] = 1;  // row 0, pixel 1, first byte
    std::vector<uint8_t> out(static_cast<size_t>(4 * (width / 2)), 0xEE);
    DownsampleHalfRgba8(out.data(), source.data(), 4 * (width / 2), 4 * width, width, 2);
    return out;
  };
  // Width 2 takes the general path: (0 + 1 + 0 + 0) >> 2 is 0. Width 4 takes the fast one, where 0
  // and 1 average up to 1 and stay 1 in the second step; its other block is all zero and remains
  // 0. Merging the two paths would change results.
  EXPECT_EQ(0, run(2)[0]);
  EXPECT_EQ(1, run(4)[0]);
  EXPECT_EQ(0, run(4)[4]);
  uint8_t untouched = 7;
  // A null source leaves the destination as it was.
  DownsampleHalfRgba8(&untouched, nullptr, 4, 8, 2, 2);
  EXPECT_EQ(7, untouched);
  // Odd trailing columns and rows are left out.
  const std::vector<uint8_t> big = Ramp(5, 3);
  std::vector<uint8_t> half(4 * 2, 0);
  DownsampleHalfRgba8(half.data(), big.data(), 8, 20, 5, 3);
  // From 5 x 3 only two blocks of the first two rows are used. With a pitch of 20 the first block
  // is bytes 0, 4, 20 and 24, holding 0, 52, 4 and 56, which gives 28.
  EXPECT_EQ((big[0] + big[4] + big[20] + big[24]) >> 2, half[0]);
}

TEST(ImageResampleTest, NearestKernels) {
  // Halving 8 x 8 takes columns and rows 1, 3, 5, 7.
  std::vector<uint8_t> source(64);
  for (int i = 0; i < 64; ++i) source[i] = static_cast<uint8_t>(i);
  std::vector<uint8_t> half(16, 0);
  // Sampling at pixel centres is what picks the odd columns: (0 + 0.5) x 2 = 1. The first result
  // is therefore row 1, column 1, which is byte 9.
  ASSERT_TRUE(ResizeNearest8(half.data(), source.data(), 4, 8, 8, 8, 22, 4, 4, nullptr));
  EXPECT_EQ((std::vector<uint8_t>{9, 11, 13, 15, 25, 27, 29, 31, 41, 43, 45, 47, 57, 59, 61, 63}),
            half);
  // Doubling 2 x 2 repeats each pixel twice in each direction.
  const uint16_t small[4] = {1, 2, 3, 4};
  uint16_t doubled[16] = {};
  ASSERT_TRUE(ResizeNearest16(reinterpret_cast<uint8_t*>(doubled),
                              reinterpret_cast<const uint8_t*>(small), 8, 4, 2, 2, 0, 4, 4,
                              nullptr));
  const uint16_t expected[16] = {1, 1, 2, 2, 1, 1, 2, 2, 3, 3, 4, 4, 3, 3, 4, 4};
  EXPECT_EQ(0, std::memcmp(expected, doubled, sizeof(expected)));
  uint32_t none = 0xABCD;
  // A destination height of 0 counts as success with nothing written.
  EXPECT_TRUE(ResizeNearest32(reinterpret_cast<uint8_t*>(&none), source.data(), 4, 32, 8, 2, 4,
                              1, 0, nullptr));
  EXPECT_EQ(0xABCDu, none);
  // 4-bit: column 2x of a doubling reads nibble x.
  const uint8_t nibbles[1] = {0x21};  // pixels 1, 2
  uint8_t out4[2] = {};
  // The low nibble is the left pixel, so 0x21 holds 1 then 2. Doubled, the row is 1, 1, 2, 2 and
  // packs into 0x11 and 0x22.
  ASSERT_TRUE(ResizeNearest4(out4, nibbles, 2, 1, 2, 1, 4, 1, nullptr));
  EXPECT_EQ(0x11, out4[0]);
  EXPECT_EQ(0x22, out4[1]);
}

// Every width, shrinking and enlarging, takes column trunc((x + 0.5) x
// source / destination) of row trunc((y + 0.5) x ...), through the runs of
// four pixels and the columns after them alike.
TEST(ImageResampleTest, NearestThirtyTwoBitRowsOfEveryWidth) {
  struct Case {
    int32_t sw, sh, dw, dh;
  };
  // The destination widths leave different remainders after runs of four; 13, for example, is
  // three runs and one column more.
  const Case cases[] = {{8, 4, 1, 1}, {9, 5, 3, 2}, {16, 3, 4, 3}, {20, 6, 5, 4},
                        {7, 7, 13, 9}, {30, 11, 7, 5}, {3, 2, 11, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sw << "x" << c.sh << " to " << c.dw << "x" << c.dh);
    std::vector<uint32_t> source(static_cast<size_t>(c.sw * c.sh));
    // The multiplier is odd, so every index gives a different 32-bit value and a wrongly chosen
    // pixel cannot match by chance.
    for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint32_t>(i * 2654435761u);
    const int32_t pitch = c.dw + 2;  // padded rows keep their tails
    std::vector<uint32_t> out(static_cast<size_t>(pitch * c.dh), 0xEEEEEEEEu);
    ASSERT_TRUE(ResizeNearest32(reinterpret_cast<uint8_t*>(out.data()),
                                reinterpret_cast<const uint8_t*>(source.data()),
                                static_cast<uint64_t>(4 * pitch), static_cast<uint64_t>(4 * c.sw),
                                c.sw, c.sh, 0, c.dw, c.dh, nullptr));
    // The expected position uses float, not double, because rounding next to a whole number could
    // otherwise select a neighbouring pixel. From 5 rows to 2 the ratio is 2.5, which gives rows 1
    // and 3.
    const float rx = static_cast<float>(c.sw) / static_cast<float>(c.dw);
    const float ry = static_cast<float>(c.sh) / static_cast<float>(c.dh);
    for (int32_t y = 0; y < c.dh; ++y) {
      const int32_t sy = std::min(c.sh - 1, static_cast<int32_t>((static_cast<float>(y) + 0.5f) * ry));
      for (int32_t x = 0; x < c.dw; ++x) {
        const int32_t sx =
            std::min(c.sw - 1, static_cast<int32_t>((static_cast<float>(x) + 0.5f) * rx));
        ASSERT_EQ(source[static_cast<size_t>(sy * c.sw + sx)], out[static_cast<size_t>(y * pitch + x)])
            << x << "," << y;
      }
      // The first padding pixel after each row must keep its filler, so a run of four may not
      // spill over the row's end.
      EXPECT_EQ(0xEEEEEEEEu, out[static_cast<size_t>(y * pitch + c.dw)]);
    }
  }
}

}  // namespace
}  // namespace qel
