#include "framework/drawobj/font/sys_font_bitmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using namespace qel;

TEST(SysFontConvertBitmapTest, GreyLevelsBecomeNibbles) {
  struct Case {
    uint8_t grey;
    uint8_t level;
  };
  const Case cases[] = {{0, 0},   {8, 0},   {9, 1},    {25, 1},   {26, 2},
                        {127, 7}, {128, 8}, {246, 14}, {247, 15}, {255, 15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.grey));
    const uint8_t row[2] = {c.grey, 0};
    uint8_t out = 0xAA;
    SysFontConvertBitmap({2, 1, 2, row, false}, kSysFontPixel4, &out);
    EXPECT_EQ(c.level, out);
  }
}

// Rows long enough to be converted many columns at a time, holding every
// grey value, flowing down and up, into an output exactly as long as its
// rows: each value becomes (g + 8) / 17, the even column low.
TEST(SysFontConvertBitmapTest, EveryGreyValueInLongRowsBecomesItsLevel) {
  constexpr int32_t kWidth = 37;
  constexpr int32_t kRows = 8;
  constexpr int32_t kPitch = 40;
  std::vector<uint8_t> grey(kPitch * kRows, 0xEE);
  for (int32_t i = 0; i < kWidth * kRows; ++i) {
    grey[i / kWidth * kPitch + i % kWidth] = static_cast<uint8_t>(i * 7);  // 7 is odd: all 256
  }
  for (const int32_t pitch : {kPitch, -kPitch}) {
    SCOPED_TRACE(pitch);
    std::vector<uint8_t> out(static_cast<size_t>(SysFontBitmapPitch(kSysFontPixel4, kWidth)) * kRows);
    SysFontConvertBitmap({kWidth, kRows, pitch, grey.data(), false}, kSysFontPixel4, out.data());
    for (int32_t row = 0; row < kRows; ++row) {
      const int32_t from = pitch > 0 ? row : kRows - 1 - row;  // an upward flow keeps the top last
      for (int32_t column = 0; column < kWidth; ++column) {
        const uint32_t g = grey[from * kPitch + column];
        const uint8_t byte = out[row * ((kWidth + 1) / 2) + column / 2];
        EXPECT_EQ((g + 8) / 17, (byte >> ((column & 1) ? 4 : 0)) & 0xF)
            << "row " << row << " column " << column;
      }
      EXPECT_EQ(0, out[row * ((kWidth + 1) / 2) + kWidth / 2] >> 4);  // the odd end stays 0
    }
  }
}

TEST(SysFontConvertBitmapTest, FourBitRowsPackEvenColumnsLowAndLeaveAnOddEndZero) {
  // 3 x 2 grey, FreeType's pitch 4.
  const uint8_t grey[8] = {255, 17, 34, 0xEE, 0, 255, 8, 0xEE};
  uint8_t out[4] = {0xAA, 0xAA, 0xAA, 0xAA};
  SysFontConvertBitmap({3, 2, 4, grey, false}, kSysFontPixel4, out);
  EXPECT_EQ(2, SysFontBitmapPitch(kSysFontPixel4, 3));
  EXPECT_EQ(0x1F, out[0]);
  EXPECT_EQ(0x02, out[1]);
  EXPECT_EQ(0xF0, out[2]);
  EXPECT_EQ(0x00, out[3]);
}

TEST(SysFontConvertBitmapTest, EightBitRowsArePackedToTheWidth) {
  const uint8_t grey[8] = {1, 2, 3, 0xEE, 4, 5, 6, 0xEE};
  std::vector<uint8_t> out(6, 0xAA);
  SysFontConvertBitmap({3, 2, 4, grey, false}, kSysFontPixel8, out.data());
  EXPECT_EQ((std::vector<uint8_t>{1, 2, 3, 4, 5, 6}), out);
  // Rows flowing upward come out top row first.
  SysFontConvertBitmap({3, 2, -4, grey, false}, kSysFontPixel8, out.data());
  EXPECT_EQ((std::vector<uint8_t>{4, 5, 6, 1, 2, 3}), out);
}

TEST(SysFontConvertBitmapTest, MonoPixelsBecomeFullLevels) {
  // 10 pixels a row, most significant bit first: 1011000001 then 0100000010.
  const uint8_t mono[4] = {0xB0, 0x40, 0x40, 0x80};
  std::vector<uint8_t> out8(20, 0xAA);
  SysFontConvertBitmap({10, 2, 2, mono, true}, kSysFontPixel8, out8.data());
  EXPECT_EQ((std::vector<uint8_t>{255, 0,   255, 255, 0, 0, 0, 0, 0,   255,
                                  0,   255, 0,   0,   0, 0, 0, 0, 255, 0}),
            out8);
  std::vector<uint8_t> out4(10, 0xAA);
  SysFontConvertBitmap({10, 2, 2, mono, true}, kSysFontPixel4, out4.data());
  EXPECT_EQ((std::vector<uint8_t>{0x0F, 0xFF, 0x00, 0x00, 0xF0, 0xF0, 0x00, 0x00, 0x00, 0x0F}),
            out4);
}

// One 8-bit source row of the given values at the pen, into a 1-row buffer.
std::vector<uint8_t> Composite8(std::vector<uint8_t> source, int32_t pen_x, int32_t left,
                                uint16_t width, SysFontClip clip = {0, 0, 0, 0},
                                uint8_t initial = 0) {
  std::vector<uint8_t> pixels(width, initial);
  const SysGlyphBuffer buffer{kSysFontPixel8, pen_x, 64, width, 1, width, pixels.data()};
  if (clip.width == 0) clip = {0, 0, width, 1};
  SysFontComposite({source.data(), static_cast<int32_t>(source.size()), 1,
                    static_cast<int32_t>(source.size()), left, 1},
                   buffer, clip);
  return pixels;
}

TEST(SysFontCompositeTest, SubPixelSplitAndEdges) {
  struct Case {
    const char* name;
    std::vector<uint8_t> source;
    int32_t pen_x;
    int32_t left;
    uint16_t width;
    uint8_t initial;
    std::vector<uint8_t> expected;
  };
  const Case cases[] = {
      {"whole pen", {200}, 64, 0, 4, 0, {0, 200, 0, 0}},
      {"f = 32 halves", {200}, 64 + 32, 0, 4, 0, {0, 100, 100, 0}},
      {"f = 16", {200}, 64 + 16, 0, 4, 0, {0, 150, 50, 0}},
      {"left bearing", {200}, 0, 2, 4, 0, {0, 0, 200, 0}},
      {"last column gives its right part to nobody", {200}, 3 * 64 + 32, 0, 4, 0, {0, 0, 0, 100}},
      {"column -1 gives only its right part", {200, 0}, -64 + 32, 0, 3, 0, {100, 0, 0}},
      {"further left adds nothing", {200, 0, 0}, -2 * 64 + 32, 0, 3, 0, {0, 0, 0}},
      {"negative fraction is taken as 0..63", {200}, -32, 1, 3, 0, {100, 100, 0}},
      {"sums saturate", {200, 200}, 32, 0, 3, 100, {200, 255, 200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.expected, Composite8(c.source, c.pen_x, c.left, c.width, {}, c.initial));
  }
}

TEST(SysFontCompositeTest, TheClipBoundsEveryAddition) {
  // Left of the clip only the column next to it gains the right part.
  EXPECT_EQ((std::vector<uint8_t>{0, 0, 200, 100, 0, 0}),
            Composite8({200, 200, 200}, 32, 0, 6, {2, 0, 2, 1}));
  // Nothing leaves the clip's right edge.
  EXPECT_EQ((std::vector<uint8_t>{100, 200, 0, 0}),
            Composite8({200, 200, 200}, 32, 0, 4, {0, 0, 2, 1}));
}

TEST(SysFontCompositeTest, FourBitAddsNibblesAndSaturatesAt15) {
  // Source 4-bit row of 3 pixels: 15, 9, 4 (pitch 2).
  const uint8_t source[2] = {0x9F, 0x04};
  std::vector<uint8_t> pixels(3, 0);
  pixels[1] = 0x0C;  // column 2 holds 12
  const SysGlyphBuffer buffer{kSysFontPixel4, 64 + 32, 64, 5, 1, 3, pixels.data()};
  SysFontComposite({source, 3, 1, 2, 0, 1}, buffer, {0, 0, 5, 1});
  // Column 1: 8; column 2: 12 + 7 + 5 = 24 -> 15; column 3: 4 + 2 = 6; column 4: 2.
  EXPECT_EQ(0x80, pixels[0]);
  EXPECT_EQ(0x6F, pixels[1]);
  EXPECT_EQ(0x02, pixels[2]);
}

TEST(SysFontCompositeTest, RowsOutsideTheClipAreSkippedAndTheFirstBelowEndsTheDraw) {
  const uint8_t source[3] = {10, 20, 30};  // 1 x 3
  std::vector<uint8_t> pixels(4, 0);
  const SysGlyphBuffer buffer{kSysFontPixel8, 0, 2 * 64, 1, 4, 1, pixels.data()};
  SysFontComposite({source, 1, 3, 1, 0, 3}, buffer, {0, 0, 1, 1});  // rows -1..1, clip row 0
  EXPECT_EQ((std::vector<uint8_t>{20, 0, 0, 0}), pixels);
}

// The rule pixel by pixel, in source order: each source value s is split
// into p = (s * f) >> 6 and s - p; s - p goes to its column and p to the
// column to its right, each only inside the clip (which TheClipBoundsEvery-
// Addition pins down), every addition saturating.
std::vector<uint8_t> ReferenceComposite(const std::vector<uint8_t>& levels, int32_t glyph_width,
                                        int32_t glyph_rows, int32_t left, int32_t top,
                                        int32_t pen_x, int32_t pen_y, uint32_t format,
                                        uint16_t width, uint16_t height,
                                        std::vector<uint8_t> pixels, const SysFontClip& clip) {
  const bool four = format == kSysFontPixel4;
  const int32_t stride = four ? (width + 1) / 2 : width;
  const uint32_t max = four ? 15 : 255;
  const auto add = [&](int32_t x, int32_t y, uint32_t value) {
    uint8_t& byte = pixels[static_cast<size_t>(y) * stride + (four ? x >> 1 : x)];
    const int shift = four && (x & 1) ? 4 : 0;
    const uint32_t now = four ? (byte >> shift) & 0xF : byte;
    const uint32_t sum = std::min(max, now + value);
    byte = four ? static_cast<uint8_t>((byte & ~(0xF << shift)) | (sum << shift))
                : static_cast<uint8_t>(sum);
  };
  const uint32_t f = static_cast<uint32_t>(pen_x) & 63;
  const int32_t c0 = (pen_x >> 6) + left;
  const int32_t r0 = (pen_y >> 6) - top;
  const int32_t right = std::min<int32_t>(clip.x + clip.width, width);
  const int32_t bottom = std::min<int32_t>(clip.y + clip.height, height);
  const auto inside = [&](int32_t x) { return x >= std::max(clip.x, 0) && x < right; };
  for (int32_t i = 0; i < glyph_rows; ++i) {
    const int32_t y = r0 + i;
    if (y < clip.y || y >= bottom) continue;
    for (int32_t j = 0; j < glyph_width; ++j) {
      const int32_t x = c0 + j;
      const uint32_t v = levels[static_cast<size_t>(i) * glyph_width + j];
      const uint32_t p = (v * f) >> 6;
      if (inside(x)) add(x, y, v - p);
      if (inside(x + 1) && p != 0) add(x + 1, y, p);
    }
  }
  return pixels;
}

// A glyph of `glyph_width` x `glyph_rows` random levels (a third of them
// full) drawn into a `width` x `height` buffer that already holds values, at
// every pen fraction and at each of `pens` (whole pixels), under each clip:
// both formats add exactly what the rule adds. The glyph's bitmap and the
// buffer are exactly as long as their rows, so that reading or writing past
// either shows under the address sanitizer.
void ExpectTheRuleAtEveryPen(int32_t glyph_width, int32_t glyph_rows, uint16_t width,
                             uint16_t height, const std::vector<int32_t>& pens,
                             const std::vector<SysFontClip>& clips) {
  uint32_t seed = 7 + static_cast<uint32_t>(glyph_width);
  const auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 16;
  };
  for (const uint32_t format : {kSysFontPixel4, kSysFontPixel8}) {
    const bool four = format == kSysFontPixel4;
    const uint32_t max = four ? 15 : 255;
    std::vector<uint8_t> levels(static_cast<size_t>(glyph_width) * glyph_rows);
    for (uint8_t& v : levels) v = static_cast<uint8_t>(next() % 3 == 0 ? max : next() % (max + 1));
    // The glyph in the library's layout of the format.
    const int32_t pitch = four ? (glyph_width + 1) / 2 : glyph_width;
    std::vector<uint8_t> glyph(static_cast<size_t>(pitch) * glyph_rows, 0);
    for (int32_t i = 0; i < glyph_rows; ++i) {
      for (int32_t j = 0; j < glyph_width; ++j) {
        const uint8_t v = levels[static_cast<size_t>(i) * glyph_width + j];
        uint8_t& out = glyph[static_cast<size_t>(i) * pitch + (four ? j >> 1 : j)];
        out = four ? static_cast<uint8_t>(out | v << ((j & 1) ? 4 : 0)) : v;
      }
    }
    const int32_t stride = four ? (width + 1) / 2 : width;
    std::vector<uint8_t> start(static_cast<size_t>(stride) * height);
    for (uint8_t& b : start) b = static_cast<uint8_t>(next() % 3 == 0 ? 0 : next());
    for (const SysFontClip& clip : clips) {
      for (const int32_t pen : pens) {
        for (const uint32_t f : {0u, 8u, 32u, 63u}) {
          SCOPED_TRACE(testing::Message() << (four ? "4-bit" : "8-bit") << " clip x " << clip.x
                                          << " pen " << pen << " fraction " << f);
          std::vector<uint8_t> pixels = start;
          const int32_t pen_x = pen * 64 + static_cast<int32_t>(f);
          const SysGlyphBuffer buffer{format, pen_x, 2 * 64, width, height,
                                      static_cast<uint16_t>(stride), pixels.data()};
          SysFontComposite({glyph.data(), glyph_width, glyph_rows, pitch, 1, 2}, buffer, clip);
          const auto want = ReferenceComposite(levels, glyph_width, glyph_rows, 1, 2, pen_x, 2 * 64,
                                       format, width, height, start, clip);
          EXPECT_EQ(want, pixels);
        }
      }
    }
  }
}

// Rows long enough for several groups of sixteen, at every pen parity, with
// clips cutting both sides.
TEST(SysFontCompositeTest, WideRowsAddWhatTheRuleAddsPixelByPixel) {
  ExpectTheRuleAtEveryPen(45, 3, 64, 4, {0, 1, 2, 3, -2},
                          {{0, 0, 64, 4}, {5, 1, 37, 2}, {0, 0, 18, 4}});
}

// Glyphs of every width up to two groups, placed so that they end at the
// buffer's last column or run past it and past its last row.
TEST(SysFontCompositeTest, NarrowGlyphsAtTheBuffersEdgesAddWhatTheRuleAdds) {
  for (int32_t glyph_width = 1; glyph_width <= 33; ++glyph_width) {
    SCOPED_TRACE(testing::Message() << "glyph width " << glyph_width);
    const auto width = static_cast<uint16_t>(glyph_width + 3);
    ExpectTheRuleAtEveryPen(glyph_width, 4, width, 3, {-2, 0, 1, 2, 3, 4},
                            {{0, 0, width, 3}, {1, 0, glyph_width, 2}});
  }
}

// A glyph hundreds of columns wide, cut by a clip on both sides.
TEST(SysFontCompositeTest, AVeryWideGlyphAddsWhatTheRuleAdds) {
  ExpectTheRuleAtEveryPen(600, 2, 620, 3, {0, 1, -3}, {{0, 0, 620, 3}, {7, 0, 590, 3}});
}

}  // namespace
