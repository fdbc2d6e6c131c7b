#include "updater/debug_font.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace updater {
namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 32;
constexpr int kPitch = 80;

class DebugFontTest : public testing::Test {
 protected:
  void SetUp() override {
    const DbgFontInitRecord mode0{0};
    ASSERT_EQ(0, DbgFontInit(&mode0));
    pixels_.assign(kPitch * kHeight, 0);
  }
  void TearDown() override { EXPECT_EQ(0, DbgFontTerm()); }

  DbgFontFrameBuffer Frame() { return {pixels_.data(), kPitch, 0, kWidth, kHeight}; }
  uint32_t At(int x, int y) const { return pixels_[y * kPitch + x]; }

  // Pixels set in the 8 x 8 cell at (x, y).
  int CountInCell(int x, int y, uint32_t colour) const {
    int n = 0;
    for (int r = 0; r < 8; ++r)
      for (int c = 0; c < 8; ++c) n += At(x + c, y + r) == colour;
    return n;
  }

  std::vector<uint32_t> pixels_;
};

TEST_F(DebugFontTest, RendersGlyphBitsLeftmostPixelFirst) {
  ASSERT_EQ(1, DbgFontPrint(0, 0, 0xFF00FF00, "|"));
  DbgFontFrameBuffer frame = Frame();
  ASSERT_EQ(0, DbgFontRender(&frame));
  // The bar is column 2 in rows 0..6 of its cell, and nothing else.
  const uint32_t* glyph = DbgFontGlyph('|');
  for (int r = 0; r < 8; ++r) {
    for (int c = 0; c < 8; ++c) {
      const bool set = (glyph[r / 4] >> (8 * (r % 4) + c)) & 1;
      EXPECT_EQ(set ? 0xFF00FF00u : 0u, At(c, r)) << r << "," << c;
    }
  }
  EXPECT_EQ(7, CountInCell(0, 0, 0xFF00FF00));
  EXPECT_EQ(0xFF00FF00u, At(2, 0));
}

TEST_F(DebugFontTest, NewlineReturnsToStartAndMovesDownOneCell) {
  ASSERT_EQ(3, DbgFontPrint(8, 0, 1, "AB\nC"));
  DbgFontFrameBuffer frame = Frame();
  ASSERT_EQ(0, DbgFontRender(&frame));
  EXPECT_GT(CountInCell(8, 0, 1), 0);
  EXPECT_GT(CountInCell(16, 0, 1), 0);
  EXPECT_GT(CountInCell(8, 8, 1), 0);
  EXPECT_EQ(0, CountInCell(16, 8, 1));
}

TEST_F(DebugFontTest, GlyphCrossingAnEdgeIsLeftOutWhole) {
  // Width 64: a glyph at x 60 would cross the right edge; its neighbour fits.
  ASSERT_EQ(2, DbgFontPrint(52, 24, 7, "HH"));
  ASSERT_EQ(3, DbgFontPrint(0, 28, 7, "H"));  // crosses the bottom edge
  DbgFontFrameBuffer frame = Frame();
  ASSERT_EQ(0, DbgFontRender(&frame));
  EXPECT_GT(CountInCell(52, 24, 7), 0);
  for (int y = 0; y < kHeight; ++y) EXPECT_EQ(0u, At(60, y)) << y;
  for (int x = 0; x < 8; ++x) EXPECT_EQ(0u, At(x, 31));
  // Nothing was written outside the visible width either.
  for (int y = 0; y < kHeight; ++y)
    for (int x = kWidth; x < kPitch; ++x) EXPECT_EQ(0u, At(x, y));
}

TEST_F(DebugFontTest, ListHolds4096GlyphsAndNewlinesDoNotCount) {
  const std::string letters(4096, 'x');
  EXPECT_EQ(4096, DbgFontPrint(0, 0, 1, (letters.substr(0, 10) + "\n" + letters.substr(10)).c_str()));
  EXPECT_EQ(kDbgFontListFull, DbgFontPrint(0, 0, 1, "y"));
  DbgFontFrameBuffer frame = Frame();
  ASSERT_EQ(0, DbgFontRender(&frame));
  EXPECT_EQ(1, DbgFontPrint(0, 0, 1, "y")) << "render empties the list";
  EXPECT_EQ(kDbgFontListFull, DbgFontPrint(0, 0, 1, std::string(4097, 'z').c_str()));
}

TEST_F(DebugFontTest, CharactersOutsideTheTableDrawAsBlanks) {
  ASSERT_EQ(3, DbgFontPrint(0, 0, 5, "\x01\xC3\x7F"));
  DbgFontFrameBuffer frame = Frame();
  ASSERT_EQ(0, DbgFontRender(&frame));
  for (uint32_t p : pixels_) EXPECT_EQ(0u, p);
}

TEST_F(DebugFontTest, ArgumentCodes) {
  EXPECT_EQ(kDbgFontNullArgument, DbgFontPrint(0, 0, 0, nullptr));
  EXPECT_EQ(kDbgFontNullArgument, DbgFontRender(nullptr));
  DbgFontFrameBuffer no_base{nullptr, kPitch, 0, kWidth, kHeight};
  EXPECT_EQ(kDbgFontNoFrameBuffer, DbgFontRender(&no_base));
  DbgFontFrameBuffer flat = Frame();
  flat.height = 0;
  EXPECT_EQ(kDbgFontBadGeometry, DbgFontRender(&flat));
  DbgFontFrameBuffer frame = Frame();
  EXPECT_EQ(0, DbgFontRender(&frame)) << "an empty list renders nothing";
  const DbgFontInitRecord mode0{0};
  EXPECT_EQ(kDbgFontAlreadyInitialized, DbgFontInit(&mode0));
}

TEST(DebugFontModeTest, ModeOneDoublesEveryPixelAndUnknownModesAreRefused) {
  const DbgFontInitRecord bad{2};
  EXPECT_EQ(kDbgFontUnknownMode, DbgFontInit(&bad));
  EXPECT_EQ(kDbgFontNullArgument, DbgFontInit(nullptr));
  EXPECT_EQ(kDbgFontNotInitialized, DbgFontPrint(0, 0, 0, "x"));

  const DbgFontInitRecord mode1{1};
  ASSERT_EQ(0, DbgFontInit(&mode1));
  std::vector<uint32_t> pixels(32 * 32, 0);
  ASSERT_EQ(2, DbgFontPrint(0, 0, 9, "|\n|"));
  DbgFontFrameBuffer frame{pixels.data(), 32, 0, 32, 32};
  ASSERT_EQ(0, DbgFontRender(&frame));
  int set = 0;
  for (uint32_t p : pixels) set += p == 9;
  EXPECT_EQ(2 * 7 * 4, set);
  EXPECT_EQ(9u, pixels[0 * 32 + 4]);
  EXPECT_EQ(9u, pixels[1 * 32 + 5]);
  EXPECT_EQ(9u, pixels[16 * 32 + 4]) << "the second line starts one 16-pixel cell lower";
  EXPECT_EQ(0, DbgFontTerm());
}

}  // namespace
}  // namespace updater
