/*
 * Measures and draws glyphs of a test font made of filled rectangles, so that exact pixels can be
 * expected. A Canvas supplies the target buffer and lists its lit pixels, which are compared with
 * the rectangle that Box builds. SysFontRenderTest opens a library and then one handle, and closes
 * the handle before the base fixture's teardown. SysFontCacheTest adds a glyph cache below the
 * same steps: it is created before the library and destroyed after it. Pen positions and metrics
 * are 26.6 fixed point, 64 units to a pixel, while bitmap sizes are whole pixels.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "framework/drawobj/font/sys_font.h"
#include "framework/drawobj/font/sys_font_internal.h"
#include "framework/drawobj/font/sys_font_result.h"
#include "framework/drawobj/font/sys_glyph_key.h"
#include "framework/drawobj/font/vyr_glyph_cache.h"
#include "tests/framework/drawobj/font/font_test_support.h"

namespace {

using namespace qel;
using qel_test::BoxOtf;
using qel_test::BoxTtf;
using qel_test::FontTest;

// The code of the wide glyph, 18 by 17 pixels at the test size. It reaches one pixel below the
// baseline, which 'A' does not.
constexpr uint16_t kSun = 0x65E5;

// A target buffer with its own pixels.
class Canvas {
 public:
  // A stride of 0 asks for the smallest row that holds the width. The vector keeps its size after
  // construction, so the pointer stored in buffer_ stays valid.
  Canvas(uint32_t format, uint16_t width, uint16_t height, uint16_t stride = 0)
      : pixels_(static_cast<size_t>(height) *
                    (stride != 0 ? stride : SysFontBitmapPitchFor(format, width)),
                0) {
    buffer_.pixel_format = format;
    buffer_.width = width;
    buffer_.height = height;
    buffer_.stride = stride != 0 ? stride : SysFontBitmapPitchFor(format, width);
    buffer_.pixels = pixels_.data();
  }
  // Two 4-bit pixels share a byte and an odd width is rounded up: 31 pixels need 16 bytes.
  static uint16_t SysFontBitmapPitchFor(uint32_t format, uint16_t width) {
    return static_cast<uint16_t>(format == kSysFontPixel4 ? (width + 1) / 2 : width);
  }
  // Sets the pen and returns the canvas's one buffer record, so a later call moves the pen in the
  // record an earlier pointer refers to.
  SysGlyphBuffer* At(int32_t x26_6, int32_t y26_6) {
    buffer_.x = x26_6;
    buffer_.y = y26_6;
    return &buffer_;
  }
  int Pixel(int x, int y) const {
    const uint8_t* row = pixels_.data() + static_cast<size_t>(y) * buffer_.stride;
    if (buffer_.pixel_format == kSysFontPixel8) return row[x];
    // In 4-bit rows the even pixel is the low half of the byte and the odd one the high half.
    // Pixel 7 is thus the upper half of byte 3.
    return (row[x >> 1] >> ((x & 1) ? 4 : 0)) & 0xF;
  }
  // Every pixel that is not 0, as (x, y) -> value.
  std::vector<std::pair<std::pair<int, int>, int>> Lit() const {
    // Pixels are listed row by row from the top and left to right within a row. Box uses the same
    // order, so the two lists can be compared directly.
    std::vector<std::pair<std::pair<int, int>, int>> lit;
    for (int y = 0; y < buffer_.height; ++y) {
      for (int x = 0; x < buffer_.width; ++x) {
        if (Pixel(x, y) != 0) lit.push_back({{x, y}, Pixel(x, y)});
      }
    }
    return lit;
  }
  void Clear() { std::fill(pixels_.begin(), pixels_.end(), 0); }

 private:
  std::vector<uint8_t> pixels_;
  SysGlyphBuffer buffer_{};
};

// The pixels of a filled rectangle [x0, x1) x [y0, y1) of one value.
std::vector<std::pair<std::pair<int, int>, int>> Box(int x0, int y0, int x1, int y1, int value) {
  std::vector<std::pair<std::pair<int, int>, int>> box;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) box.push_back({{x, y}, value});
  }
  return box;
}

class SysFontRenderTest : public FontTest {
 protected:
  // Takes an optional cache, which goes to the library when it is opened; the handle is opened
  // second because it belongs to that library.
  void OpenBoxFont(const SysGlyphCacheOps* cache = nullptr) {
    OpenLibrary(4, cache);
    handle_ = OpenBox(font_);
    ASSERT_NE(nullptr, handle_);
  }
  void TearDown() override {
    // A test that closes the handle itself sets handle_ to null, which keeps it from being closed
    // a second time here.
    if (handle_ != nullptr) {
      EXPECT_EQ(kSysFontOk, SysFontClose(handle_));
    }
    FontTest::TearDown();
  }

  // The font's bytes are a member so that they outlive the handle opened on them.
  std::string font_ = BoxOtf();
  SysFontHandle* handle_ = nullptr;
};

TEST_F(SysFontRenderTest, CharInfoGivesTheBoxMetricsIn26Dot6) {
  // Both outline formats describe the same boxes and must give the same numbers. The library is
  // opened anew for each.
  for (const bool truetype : {false, true}) {
    SCOPED_TRACE(truetype ? "TrueType" : "CFF");
    font_ = truetype ? BoxTtf() : BoxOtf();
    OpenBoxFont();
    SysCharInfo info{};
    ASSERT_EQ(kSysFontOk, SysFontGetCharInfo(handle_, 'A', &info));
    // At this size 50 font units make one pixel. 'A' runs from 100 to 400 units across and from 0
    // to 700 up, which gives 6 by 14 pixels with a left bearing of 2.
    EXPECT_EQ(6 * 64, info.width);
    EXPECT_EQ(14 * 64, info.height);
    EXPECT_EQ(14 * 64, info.top);
    EXPECT_EQ(0, info.bottom);
    EXPECT_EQ(2 * 64, info.hori_bearing_x);
    EXPECT_EQ(14 * 64, info.hori_bearing_y);
    EXPECT_EQ(10 * 64, info.hori_advance);
    EXPECT_GT(info.vert_advance, 0);
    EXPECT_EQ(0, info.bitmap_width);  // metrics only: nothing rendered
    SysCharInfo direct{};
    ASSERT_EQ(kSysFontOk, SysFontGetCharInfoDirect(handle_, kSun, &direct));
    EXPECT_EQ(18 * 64, direct.width);
    EXPECT_EQ(17 * 64, direct.height);
    EXPECT_EQ(16 * 64, direct.top);
    // Bottom is top minus height: 16 - 17 = -1 pixel, negative because the glyph goes below the
    // baseline.
    EXPECT_EQ(-1 * 64, direct.bottom);
    EXPECT_EQ(20 * 64, direct.hori_advance);
    EXPECT_EQ(kSun, handle_->current_char);

    uint16_t width = 0;
    uint16_t rows = 0;
    ASSERT_EQ(kSysFontOk, SysFontGetCharImageSize(handle_, 'A', &width, &rows));
    EXPECT_EQ(6, width);
    EXPECT_EQ(14, rows);
    EXPECT_EQ(6, SysFontGetGlyphRecord(handle_)->bitmap_pitch);  // 8 bits: width bytes a row
    // A blank glyph is a success with an empty bitmap, not a missing character.
    ASSERT_EQ(kSysFontOk, SysFontGetCharImageSize(handle_, ' ', &width, &rows));
    EXPECT_EQ(0, width);
    EXPECT_EQ(0, rows);
    EXPECT_EQ(kSysFontOk, SysFontClose(handle_));
    handle_ = nullptr;
    EXPECT_EQ(kSysFontOk, SysFontCloseLibrary(library_));
    library_ = nullptr;
  }
}

TEST_F(SysFontRenderTest, DrawingPlacesTheGlyphAtThePenInBothFormats) {
  OpenBoxFont();
  struct Case {
    const char* name;
    uint32_t format;
    uint16_t code;
    int pen_x, pen_y;  // whole pixels
    // The expected rectangle, with x1 and y1 just outside. For 'A' at pen (5, 20) the left edge is
    // 5 + 2 = 7 and the top 20 - 14 = 6, giving columns 7 to 12 and rows 6 to 19.
    int x0, y0, x1, y1;
  };
  const Case cases[] = {
      {"A, 8 bits", kSysFontPixel8, 'A', 5, 20, 7, 6, 13, 20},
      {"A, 4 bits", kSysFontPixel4, 'A', 5, 20, 7, 6, 13, 20},
      {"A at an odd pen, 4 bits", kSysFontPixel4, 'A', 4, 19, 6, 5, 12, 19},
      {"sun below the baseline", kSysFontPixel8, kSun, 0, 17, 1, 1, 19, 18},
      {"underscore hangs below", kSysFontPixel4, '_', 3, 10, 3, 10, 13, 12},
      {"period", kSysFontPixel8, '.', 0, 30, 4, 28, 6, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The odd width leaves half a byte unused at the end of each 4-bit row, so a wrong row length
    // would shift the picture.
    Canvas canvas(c.format, 31, 32);
    ASSERT_EQ(kSysFontOk, SysFontDrawChar(handle_, c.code, canvas.At(c.pen_x * 64, c.pen_y * 64)));
    const int full = c.format == kSysFontPixel8 ? 255 : 15;
    EXPECT_EQ(Box(c.x0, c.y0, c.x1, c.y1, full), canvas.Lit());
  }
}

TEST_F(SysFontRenderTest, APenFractionSplitsEveryPixelBetweenTwoColumns) {
  OpenBoxFont();
  // f = 32: 255 gives 127 to the right and keeps 128; 15 gives 7 and keeps 8.
  for (const uint32_t format : {kSysFontPixel8, kSysFontPixel4}) {
    SCOPED_TRACE(format);
    Canvas canvas(format, 32, 32);
    ASSERT_EQ(kSysFontOk, SysFontDrawChar(handle_, 'A', canvas.At(5 * 64 + 32, 20 * 64)));
    const int keep = format == kSysFontPixel8 ? 128 : 8;
    const int give = format == kSysFontPixel8 ? 127 : 7;
    const int full = format == kSysFontPixel8 ? 255 : 15;
    // Column 7 has only what its own pixels keep and column 13 only what column 12 gives away. The
    // columns between get both parts, 128 + 127 = 255 or 8 + 7 = 15, and so stay full.
    for (int y = 6; y < 20; ++y) {
      EXPECT_EQ(keep, canvas.Pixel(7, y));
      for (int x = 8; x < 13; ++x) EXPECT_EQ(full, canvas.Pixel(x, y));
      EXPECT_EQ(give, canvas.Pixel(13, y));
      EXPECT_EQ(0, canvas.Pixel(14, y));
    }
    // Drawing again saturates instead of wrapping.
    ASSERT_EQ(kSysFontOk, SysFontDrawChar(handle_, 'A', canvas.At(5 * 64 + 32, 20 * 64)));
    // Column 7 would reach 128 + 128 = 256, or 8 + 8 = 16, and stops at full. Column 13 only
    // reaches 254 or 14, so it shows the plain sum.
    EXPECT_EQ(full, canvas.Pixel(7, 10));
    EXPECT_EQ(full, canvas.Pixel(10, 10));
    EXPECT_EQ(give * 2, canvas.Pixel(13, 10));
  }
}

TEST_F(SysFontRenderTest, GlyphsLeavingTheBufferAreCut) {
  OpenBoxFont();
  Canvas canvas(kSysFontPixel8, 9, 10);
  // 'A' spans columns -3..2 and rows -4..9 at this pen.
  ASSERT_EQ(kSysFontOk, SysFontDrawChar(handle_, 'A', canvas.At(-5 * 64, 10 * 64)));
  // Of the six columns and fourteen rows, columns 0 to 2 and rows 0 to 9 lie on the canvas.
  EXPECT_EQ(Box(0, 0, 3, 10, 255), canvas.Lit());
  canvas.Clear();
  ASSERT_EQ(kSysFontOk, SysFontDrawChar(handle_, 'A', canvas.At(5 * 64 + 32, 12 * 64)));
  // Columns 7 and 8 are inside; the right parts of column 8 go to nobody.
  for (int y = 0; y < 10; ++y) {
    EXPECT_EQ(128, canvas.Pixel(7, y));
    EXPECT_EQ(255, canvas.Pixel(8, y));
  }
  canvas.Clear();
  // A glyph wholly outside the buffer, on either side, is a success that draws nothing.
  ASSERT_EQ(kSysFontOk, SysFontDrawChar(handle_, 'A', canvas.At(100 * 64, 100 * 64)));
  ASSERT_EQ(kSysFontOk, SysFontDrawChar(handle_, 'A', canvas.At(-100 * 64, -100 * 64)));
  EXPECT_TRUE(canvas.Lit().empty());
}

TEST_F(SysFontRenderTest, ClippedDrawingTouchesOnlyTheClip) {
  OpenBoxFont();
  Canvas canvas(kSysFontPixel8, 32, 32);
  // The clip is given as x, y, width and height: 9, 8, 2, 3 leaves columns 9 and 10 and rows 8 to
  // 10.
  ASSERT_EQ(kSysFontOk,
            SysFontDrawCharClipped(handle_, 'A', canvas.At(5 * 64, 20 * 64), 9, 8, 2, 3));
  EXPECT_EQ(Box(9, 8, 11, 11, 255), canvas.Lit());
  canvas.Clear();
  // Left of the clip only the right part of the column next to it enters.
  ASSERT_EQ(kSysFontOk,
            SysFontDrawCharClipped(handle_, 'A', canvas.At(5 * 64 + 32, 20 * 64), 10, 6, 20, 1));
  // Column 10 is full because it keeps 128 and still receives 127 from column 9, though column 9
  // itself is outside the clip. Column 13 holds only the share given by column 12.
  EXPECT_EQ((std::vector<std::pair<std::pair<int, int>, int>>{
                {{10, 6}, 255}, {{11, 6}, 255}, {{12, 6}, 255}, {{13, 6}, 127}}),
            canvas.Lit());
  canvas.Clear();
  struct Empty {
    const char* name;
    int32_t x, y, w, h;
  };
  // Clips that contain no pixel are accepted and draw nothing. Negative starts count towards the
  // far edge: x = -8 with width 8 ends at column 0, before the first visible pixel.
  const Empty empties[] = {
      {"no width", 0, 0, 0, 32},
      {"no height", 0, 0, 32, 0},
      {"right edge at 0", -8, 0, 8, 32},
      {"bottom edge at 0", 0, -4, 32, 4},
      {"starts at the width", 32, 0, 4, 4},
      {"starts below", 0, 32, 4, 4},
  };
  for (const Empty& e : empties) {
    SCOPED_TRACE(e.name);
    EXPECT_EQ(kSysFontOk,
              SysFontDrawCharClipped(handle_, 'A', canvas.At(5 * 64, 20 * 64), e.x, e.y, e.w, e.h));
    EXPECT_TRUE(canvas.Lit().empty());
  }
  // A clip larger than the buffer stays inside it.
  ASSERT_EQ(kSysFontOk, SysFontDrawCharClipped(handle_, 'A', canvas.At(28 * 64, 20 * 64), -50, -50,
                                               1000, 1000));
  // At pen 28 the glyph starts in column 30, and the buffer's width of 32 leaves two of its six
  // columns.
  EXPECT_EQ(Box(30, 6, 32, 20, 255), canvas.Lit());
}

TEST_F(SysFontRenderTest, AMissingCharacterIsDrawnAsTheDefaultCharacter) {
  OpenBoxFont();
  Canvas canvas(kSysFontPixel8, 32, 32);
  // The test font has no 'B', so the library's initial default character '_' is drawn, a bar 10
  // wide and 2 high just below the baseline.
  ASSERT_EQ(kSysFontOk, SysFontDrawChar(handle_, 'B', canvas.At(0, 10 * 64)));
  EXPECT_EQ(Box(0, 10, 10, 12, 255), canvas.Lit());
  // The handle remembers the character that was really used, not the one asked for.
  EXPECT_EQ('_', handle_->current_char);
  canvas.Clear();
  ASSERT_EQ(kSysFontOk, SysFontDrawChar(handle_, 0xFFFF, canvas.At(0, 10 * 64)));
  EXPECT_EQ(Box(0, 10, 10, 12, 255), canvas.Lit());

  // With default character 0 there is no substitute, and both drawing and measuring report the
  // missing character. Characters the font has are not affected.
  ASSERT_EQ(kSysFontOk, SysFontSetDefaultChar(library_, 0));
  EXPECT_EQ(kSysFontErrorNoChar, SysFontDrawChar(handle_, 'B', canvas.At(0, 10 * 64)));
  SysCharInfo info{};
  EXPECT_EQ(kSysFontErrorNoChar, SysFontGetCharInfo(handle_, 'B', &info));
  EXPECT_EQ(kSysFontOk, SysFontDrawChar(handle_, 'A', canvas.At(0, 20 * 64)));
  // A default character that the font lacks too.
  ASSERT_EQ(kSysFontOk, SysFontSetDefaultChar(library_, 'Z'));
  EXPECT_EQ(kSysFontErrorNoChar, SysFontDrawChar(handle_, 'B', canvas.At(0, 10 * 64)));
}

TEST_F(SysFontRenderTest, EffectsAreRangeChecked) {
  OpenBoxFont();
  struct Case {
    const char* name;
    float embolden, skew_h, skew_v;
    int32_t expected;
  };
  const Case cases[] = {
      {"embolden 40", 40.0f, 0, 0, kSysFontOk},
      {"embolden -20", -20.0f, 0, 0, kSysFontOk},
      {"embolden 41", 41.0f, 0, 0, kSysFontErrorInvalidArgument},
      {"embolden -20.5", -20.5f, 0, 0, kSysFontErrorInvalidArgument},
      {"skew 30", 0, 30.0f, -30.0f, kSysFontOk},
      {"skew 30.5", 0, 30.5f, 0, kSysFontErrorInvalidArgument},
      {"vertical skew -30.5", 0, 0, -30.5f, kSysFontErrorInvalidArgument},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A row with embolden 0 is a skew row; the expected result applies to the one setter called.
    if (c.embolden != 0) {
      EXPECT_EQ(c.expected, SysFontSetEmbolden(c.embolden, handle_));
    } else {
      EXPECT_EQ(c.expected, SysFontSetSkew(c.skew_h, c.skew_v, handle_));
    }
  }
  // The last accepted embolden was -20, from the second row; 41 and -20.5 came later and were
  // refused.
  EXPECT_EQ(-20.0f, handle_->embolden);  // the refused values changed nothing
  EXPECT_EQ(30.0f, handle_->skew_h);
  EXPECT_EQ(kSysFontErrorInvalidArgument, SysFontSetCharSize(0.0f, 10.0f, handle_));
  EXPECT_EQ(kSysFontErrorInvalidArgument, SysFontSetCharSize(10.0f, -1.0f, handle_));
  EXPECT_EQ(kSysFontErrorInvalidArgument, SysFontSetEmbolden(1.0f, nullptr));
  EXPECT_EQ(kSysFontErrorInvalidArgument, SysFontSetSkew(1.0f, 1.0f, nullptr));
  EXPECT_EQ(kSysFontErrorInvalidArgument, SysFontSetCharSize(1.0f, 1.0f, nullptr));
}

TEST_F(SysFontRenderTest, EmboldenAndSkewChangeTheBitmap) {
  OpenBoxFont();
  uint16_t width = 0;
  uint16_t rows = 0;
  ASSERT_EQ(kSysFontOk, SysFontGetCharImageSize(handle_, 'A', &width, &rows));
  EXPECT_EQ(6, width);
  // 40 % of 20 points is 8 pixels more in width and height.
  ASSERT_EQ(kSysFontOk, SysFontSetEmbolden(40.0f, handle_));
  ASSERT_EQ(kSysFontOk, SysFontGetCharImageSize(handle_, 'A', &width, &rows));
  // The bitmap grows from 6 x 14 to 14 x 22, the full 8 pixels being added in each direction.
  EXPECT_EQ(14, width);
  EXPECT_EQ(22, rows);
  ASSERT_EQ(kSysFontOk, SysFontSetEmbolden(-20.0f, handle_));
  ASSERT_EQ(kSysFontOk, SysFontGetCharImageSize(handle_, 'A', &width, &rows));
  // -20 % of 20 points takes away 4 pixels: 6 - 4 = 2.
  EXPECT_EQ(2, width);
  ASSERT_EQ(kSysFontOk, SysFontSetEmbolden(0.0f, handle_));

  // A vertical skew of 15 degrees slants to the right by tan 15 = 0.268:
  // the 16-pixel 'I' leans 4.3 pixels, its 2-pixel stem covering 7 columns.
  ASSERT_EQ(kSysFontOk, SysFontSetSkew(0.0f, 15.0f, handle_));
  Canvas canvas(kSysFontPixel8, 32, 32);
  ASSERT_EQ(kSysFontOk, SysFontDrawChar(handle_, 'I', canvas.At(0, 20 * 64)));
  const SysCharInfo* glyph = SysFontGetGlyphRecord(handle_);
  EXPECT_EQ(7, glyph->bitmap_width);
  EXPECT_EQ(16, glyph->bitmap_rows);
  EXPECT_EQ(4, glyph->bitmap_left);
  // The bottom row lies left of the top row.
  int bottom_first = -1;
  int top_first = -1;
  // Looks for the first pixel more than half covered in row 19, the bottom one, and in row 4, the
  // top one. The slant leaves partly covered pixels at the edges, which the threshold skips.
  for (int x = 0; x < 32 && (bottom_first < 0 || top_first < 0); ++x) {
    if (bottom_first < 0 && canvas.Pixel(x, 19) > 128) bottom_first = x;
    if (top_first < 0 && canvas.Pixel(x, 4) > 128) top_first = x;
  }
  EXPECT_EQ(4, bottom_first);
  EXPECT_EQ(8, top_first);

  // The library's absolute shear overrides the handle's skew.
  ASSERT_EQ(kSysFontOk, SysFontSetSkew(0.0f, 0.0f, handle_));
  ASSERT_EQ(kSysFontOk, SysFontSetShearAbsolute(library_, 0.5f));
  ASSERT_EQ(kSysFontOk, SysFontGetCharImageSize(handle_, 'I', &width, &rows));
  EXPECT_EQ(10, width);  // 2 + 16 x 0.5
  // Back to 0, which turns the absolute shear off, so that the next size shows the embolden alone.
  ASSERT_EQ(kSysFontOk, SysFontSetShearAbsolute(library_, 0.0f));
  // And the absolute embolden the handle's embolden: 2 pixels (128 in 26.6).
  ASSERT_EQ(kSysFontOk, SysFontSetEmboldenAbsolute(library_, 2.0f));
  ASSERT_EQ(kSysFontOk, SysFontGetCharImageSize(handle_, 'I', &width, &rows));
  // The 2 x 16 pixel stem gains 2 pixels each way, giving 4 x 18.
  EXPECT_EQ(4, width);
  EXPECT_EQ(18, rows);
}

// The engine loads a glyph once for its metrics and then its bitmap; a
// request after a change of size or effects, or after an emboldened
// rendering changed the loaded outline, must load anew: every drawing below
// equals the same drawing as the first request of a fresh handle.
TEST_F(SysFontRenderTest, DrawingsAfterOtherRequestsOfTheGlyphEqualFreshOnes) {
  OpenBoxFont();
  struct Setting {
    float size;
    float embolden;
  };
  // Sets size and embolden together, so that nothing is left over from the setting used before.
  const auto apply = [this](const Setting& s) {
    ASSERT_EQ(kSysFontOk, SysFontSetCharSize(s.size, s.size, handle_));
    ASSERT_EQ(kSysFontOk, SysFontSetEmbolden(s.embolden, handle_));
  };
  const auto draw = [this](const Setting& s) {
    Canvas canvas(kSysFontPixel8, 48, 48);
    EXPECT_EQ(kSysFontOk, SysFontDrawChar(handle_, 'A', canvas.At(4 * 64, 40 * 64)));
    (void)s;
    return canvas.Lit();
  };
  // Closes the handle and opens a new one, so that no glyph loaded earlier can influence the
  // drawing taken as reference.
  const auto fresh = [&](const Setting& s) {
    EXPECT_EQ(kSysFontOk, SysFontClose(handle_));
    handle_ = OpenBox(font_);
    apply(s);
    return draw(s);
  };
  const Setting plain{20.0f, 0.0f};
  const Setting large{30.0f, 0.0f};
  const Setting bold{20.0f, 40.0f};
  struct Case {
    const char* name;
    Setting before;  // measured (and drawn, when `drawn`) first
    bool drawn;
    Setting then;
  };
  const Case cases[] = {
      {"measured, then drawn larger", plain, false, large},
      {"measured, then drawn bold", plain, false, bold},
      {"drawn bold, then drawn plain", bold, true, plain},
      {"drawn bold, then drawn bold again", bold, true, bold},
      {"measured large, then drawn plain", large, false, plain},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The reference is made first, because making it replaces the handle on which the sequence
    // under test then runs.
    const auto expected = fresh(c.then);
    ASSERT_FALSE(expected.empty());
    (void)fresh(c.before);
    SysCharInfo info{};
    // Measuring makes the engine load the glyph with the earlier setting, which is the state the
    // next drawing has to notice.
    ASSERT_EQ(kSysFontOk, SysFontGetCharInfoDirect(handle_, 'A', &info));
    // Rendering bold thickens the loaded outline itself. If it were used again for a second bold
    // drawing, 'A' would grow from 14 to 22 pixels wide instead of staying at 14.
    if (c.drawn) (void)draw(c.before);
    apply(c.then);
    EXPECT_EQ(expected, draw(c.then));
  }
}

TEST_F(SysFontRenderTest, MonochromeRenderingGivesFullLevels) {
  OpenBoxFont();
  // Without smoothing a pixel is either covered or not, and the covered ones must come out as the
  // full value of the target format, 255 or 15, not as 1.
  library_->engine->smooth = 0;
  for (const uint32_t format : {kSysFontPixel8, kSysFontPixel4}) {
    SCOPED_TRACE(format);
    Canvas canvas(format, 24, 24);
    ASSERT_EQ(kSysFontOk, SysFontDrawChar(handle_, kSun, canvas.At(0, 17 * 64)));
    EXPECT_EQ(Box(1, 1, 19, 18, format == kSysFontPixel8 ? 255 : 15), canvas.Lit());
  }
}

TEST_F(SysFontRenderTest, TheAutoHinterKeepsBoxesOnTheirPixels) {
  OpenBoxFont();
  // At this size the box's edges already lie on whole pixels, so hinting has nothing to move and
  // the result is that of the unhinted drawing.
  library_->engine->hinting = 1;
  Canvas canvas(kSysFontPixel8, 32, 32);
  ASSERT_EQ(kSysFontOk, SysFontDrawChar(handle_, 'A', canvas.At(5 * 64, 20 * 64)));
  EXPECT_EQ(Box(7, 6, 13, 20, 255), canvas.Lit());
}

TEST_F(SysFontRenderTest, BadBuffersAreRefusedBeforeAnythingIsWritten) {
  OpenBoxFont();
  std::vector<uint8_t> pixels(64 * 64, 0);
  struct Case {
    const char* name;
    uint32_t format;
    uint16_t width, stride;
    // False passes a null pixel pointer in an otherwise valid buffer.
    bool pixels;
    int32_t expected;
  };
  const Case cases[] = {
      {"8 bits, stride one short", kSysFontPixel8, 32, 31, true, kSysFontErrorInvalidArgument},
      {"8 bits, stride enough", kSysFontPixel8, 32, 32, true, kSysFontOk},
      {"4 bits, odd width, stride one short", kSysFontPixel4, 31, 15, true,
       kSysFontErrorInvalidArgument},
      {"4 bits, odd width, stride enough", kSysFontPixel4, 31, 16, true, kSysFontOk},
      {"unknown format", 1, 32, 32, true, kSysFontErrorInvalidArgument},
      {"no pixels", kSysFontPixel8, 32, 32, false, kSysFontErrorInvalidArgument},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SysGlyphBuffer buffer{
        c.format, 0, 20 * 64, c.width, 32, c.stride, c.pixels ? pixels.data() : nullptr};
    EXPECT_EQ(c.expected, SysFontDrawChar(handle_, 'A', &buffer));
    // The clipped call gets the same buffer and must judge it alike, even though its clip covers
    // the whole area.
    EXPECT_EQ(c.expected, SysFontDrawCharClipped(handle_, 'A', &buffer, 0, 0, 32, 32));
  }
  EXPECT_EQ(kSysFontErrorInvalidArgument, SysFontDrawChar(handle_, 'A', nullptr));
  SysGlyphBuffer buffer{kSysFontPixel8, 0, 0, 8, 8, 8, pixels.data()};
  EXPECT_EQ(kSysFontErrorInvalidArgument, SysFontDrawChar(nullptr, 'A', &buffer));
  SysCharInfo info{};
  uint16_t w = 0;
  EXPECT_EQ(kSysFontErrorInvalidArgument, SysFontGetCharInfo(nullptr, 'A', &info));
  EXPECT_EQ(kSysFontErrorInvalidArgument, SysFontGetCharInfo(handle_, 'A', nullptr));
  EXPECT_EQ(kSysFontErrorInvalidArgument, SysFontGetCharImageSize(handle_, 'A', &w, nullptr));
  EXPECT_EQ(kSysFontErrorInvalidArgument, SysFontClearGlyph(nullptr));
}

TEST_F(SysFontRenderTest, ClearGlyphDropsTheLastRendering) {
  OpenBoxFont();
  Canvas canvas(kSysFontPixel8, 32, 32);
  ASSERT_EQ(kSysFontOk, SysFontDrawChar(handle_, 'A', canvas.At(0, 20 * 64)));
  EXPECT_NE(nullptr, SysFontGetGlyphBitmap(handle_));
  // Clearing drops the bitmap and zeroes the record, metrics included. The record itself can still
  // be read.
  EXPECT_EQ(kSysFontOk, SysFontClearGlyph(handle_));
  EXPECT_EQ(nullptr, SysFontGetGlyphBitmap(handle_));
  EXPECT_EQ(0, SysFontGetGlyphRecord(handle_)->bitmap_width);
  EXPECT_EQ(0, SysFontGetGlyphRecord(handle_)->hori_advance);
}

TEST_F(SysFontRenderTest, OutlinesAreUnscaledFontUnits) {
  for (const bool truetype : {false, true}) {
    SCOPED_TRACE(truetype ? "TrueType" : "CFF");
    font_ = truetype ? BoxTtf() : BoxOtf();
    OpenBoxFont();
    SysFontOutline outline{};
    ASSERT_EQ(kSysFontOk, SysFontEngineGetOutline(handle_, 'A', &outline));
    ASSERT_EQ(1, outline.contour_count);
    ASSERT_EQ(4, outline.point_count);
    // A contour is given by the index of its last point, so four points in one contour end at 3.
    EXPECT_EQ(3, outline.contour_ends[0]);
    // A set ignores where the contour starts and which way it runs, so one expectation serves both
    // font formats.
    std::set<std::pair<int, int>> corners;
    for (int i = 0; i < outline.point_count; ++i) {
      corners.insert({outline.points[i].x, outline.points[i].y});
      EXPECT_EQ(1, outline.points[i].tag & 1);  // on the curve
    }
    EXPECT_EQ((std::set<std::pair<int, int>>{{100, 0}, {100, 700}, {400, 700}, {400, 0}}), corners);
    SysFontEngineFreeOutline(handle_, &outline);
    // Freeing also clears the pointer, so the same record can be filled again for the next glyph.
    EXPECT_EQ(nullptr, outline.points);
    ASSERT_EQ(kSysFontOk, SysFontEngineGetOutline(handle_, ' ', &outline));
    EXPECT_EQ(0, outline.contour_count);
    // An outline without contours is released by the same call as a full one.
    SysFontEngineFreeOutline(handle_, &outline);
    // No default character steps in here: 'B' is reported as missing although '_' is set and
    // present in the font.
    EXPECT_EQ(kSysFontErrorNoChar, SysFontEngineGetOutline(handle_, 'B', &outline));
    EXPECT_EQ(kSysFontOk, SysFontClose(handle_));
    handle_ = nullptr;
    EXPECT_EQ(kSysFontOk, SysFontCloseLibrary(library_));
    library_ = nullptr;
  }
}

// ---- The glyph cache protocol -------------------------------------------------

// Set, the cache's next allocation of a glyph record's 64 bytes fails.
bool g_fail_next_record = false;
// Picks the allocation to fail by its size and then clears the flag, so exactly one fails. The
// bitmap of 'A' in 8 bits takes 6 x 14 = 84 bytes and is not mistaken for a record.
void* CacheAlloc(size_t size) {
  if (size == sizeof(SysCharInfo) && g_fail_next_record) {
    g_fail_next_record = false;
    return nullptr;
  }
  return std::malloc(size);
}
void CacheFree(void* p) { std::free(p); }
void CacheCopy(void* d, const void* s, size_t n) { std::memcpy(d, s, n); }

class SysFontCacheTest : public SysFontRenderTest {
 protected:
  void OpenCached(int32_t entries) {
    // The cache has to exist before the library is opened, because its function table is passed in
    // at that moment.
    cache_ = VyrGlyphCache::Create(CacheAlloc, CacheFree, CacheCopy, entries);
    ASSERT_NE(nullptr, cache_);
    OpenBoxFont(cache_->ops());
  }
  void TearDown() override {
    // The handle and the library go first, since they may still call into the cache; only then is
    // it destroyed.
    SysFontRenderTest::TearDown();
    VyrGlyphCache::Destroy(cache_);
  }
  // The key the library builds for the box handle at 72 dpi and 20 points.
  SysGlyphKey KeyFor(uint16_t code, uint32_t format) const {
    // 1440 is 20 points x 72 dpi, once for each axis. The zeros at the end hold only while no
    // embolden or skew is set.
    return SysGlyphKey{handle_->face->number,
                       code,
                       1440.0f,
                       1440.0f,
                       static_cast<float>(format),
                       0.0f,
                       0.0f,
                       0.0f,
                       0.0f};
  }
  const VyrGlyphCache::Entry& EntryFor(const SysGlyphKey& key) const {
    // A key has one possible slot, its hash modulo the number of entries. The reference is to the
    // live slot, so a test that keeps it sees later changes.
    return cache_->entry(static_cast<int32_t>(SysGlyphKeyHash(key) % cache_->entry_count()));
  }

  VyrGlyphCache* cache_ = nullptr;
};

TEST_F(SysFontCacheTest, ADrawStoresRecordAndBitmapUnderItsKeyAndTheNextDrawUsesThem) {
  OpenCached(383);
  Canvas canvas(kSysFontPixel4, 32, 32);
  ASSERT_EQ(kSysFontOk, SysFontDrawChar(handle_, 'A', canvas.At(5 * 64, 20 * 64)));
  // The target's pixel format becomes the render mode and with it part of the key, so 4-bit and
  // 8-bit bitmaps of a glyph are kept apart.
  EXPECT_EQ(kSysFontPixel4, handle_->render_mode);
  EXPECT_FALSE(cache_->busy());
  const SysGlyphKey key = KeyFor('A', kSysFontPixel4);
  const VyrGlyphCache::Entry& entry = EntryFor(key);
  // A stamp of 0 marks an empty slot, so this must hold before the key is worth comparing.
  ASSERT_NE(0u, entry.stamp);
  EXPECT_EQ(0, std::memcmp(&entry.key, &key, sizeof key));
  EXPECT_EQ(64u, entry.block1_size);
  EXPECT_EQ(3u * 14, entry.block2_size);  // 6 pixels in 3 bytes, 14 rows
  ASSERT_NE(nullptr, entry.block2);

  // Mark the kept bitmap: a second draw shows the mark, so it came from the cache.
  static_cast<uint8_t*>(entry.block2)[0] = 0x01;
  canvas.Clear();
  ASSERT_EQ(kSysFontOk, SysFontDrawChar(handle_, 'A', canvas.At(5 * 64, 20 * 64)));
  // The planted byte 0x01 holds the glyph's first two pixels: 1 in the low half, which lands at
  // column 7, and 0 in the high half. Column 9 comes from the next byte and is still full.
  EXPECT_EQ(1, canvas.Pixel(7, 6));
  EXPECT_EQ(15, canvas.Pixel(9, 6));
  EXPECT_FALSE(cache_->busy());
}

TEST_F(SysFontCacheTest, ARecordStoredByAMetricsRequestIsRenderedAgainIntoTheSameSlot) {
  OpenCached(383);
  SysCharInfo info{};
  ASSERT_EQ(kSysFontOk, SysFontGetCharInfo(handle_, 'A', &info));  // render mode 2: 8 bits
  // Kept as a reference so that the checks after the drawing look at the same slot again.
  const VyrGlyphCache::Entry& entry = EntryFor(KeyFor('A', kSysFontPixel8));
  EXPECT_EQ(1, entry.block1_present);
  // The metrics request stored a record without a bitmap. A drawing that finds this half-filled
  // slot must render and add the missing part.
  EXPECT_EQ(0, entry.block2_present);
  // A second request finds the record alone.
  SysCharInfo again{};
  ASSERT_EQ(kSysFontOk, SysFontGetCharInfo(handle_, 'A', &again));
  EXPECT_EQ(0, std::memcmp(&info, &again, sizeof info));

  Canvas canvas(kSysFontPixel8, 32, 32);
  ASSERT_EQ(kSysFontOk, SysFontDrawChar(handle_, 'A', canvas.At(5 * 64, 20 * 64)));
  EXPECT_EQ(Box(7, 6, 13, 20, 255), canvas.Lit());
  EXPECT_EQ(1, entry.block2_present);
  EXPECT_EQ(6u * 14, entry.block2_size);
}

// A drawing from the cache loads into the block of an earlier bitmap when
// that is large enough: glyphs of other sizes drawn in turn, small after
// large and large after small, each equal their first drawing, the later
// rounds take no library memory, and closing gives everything back.
TEST_F(SysFontCacheTest, GlyphsDrawnInTurnFromTheCacheEqualTheirFirstDrawingAndTakeNoMemory) {
  OpenCached(383);
  Canvas canvas(kSysFontPixel8, 40, 32);
  // The order has large before small, small before large, a blank glyph between them and one code
  // twice in a row, so a block is reused in each of these situations.
  const uint16_t codes[] = {kSun, 'A', ' ', kSun, 'A', 'A', kSun};
  std::vector<std::vector<std::pair<std::pair<int, int>, int>>> first;
  for (const uint16_t code : codes) {
    canvas.Clear();
    ASSERT_EQ(kSysFontOk, SysFontDrawChar(handle_, code, canvas.At(2 * 64, 20 * 64)));
    first.push_back(canvas.Lit());
  }
  // The same code draws the same pixels every time it comes.
  EXPECT_EQ(first[0], first[3]);
  EXPECT_EQ(first[1], first[4]);
  EXPECT_NE(first[0], first[1]);
  // By now the glyphs are in the cache and the handle has the block it needs for the largest. The
  // cache itself uses malloc, so it does not count in memory_.
  const int allocations = memory_.allocations();
  for (int round = 0; round < 2; ++round) {
    for (size_t i = 0; i < std::size(codes); ++i) {
      SCOPED_TRACE(testing::Message() << "round " << round << " draw " << i);
      canvas.Clear();
      ASSERT_EQ(kSysFontOk, SysFontDrawChar(handle_, codes[i], canvas.At(2 * 64, 20 * 64)));
      EXPECT_EQ(first[i], canvas.Lit());
    }
  }
  EXPECT_EQ(allocations, memory_.allocations());
  // ClearGlyph gives back what the handle holds (closing, in the teardown,
  // finds nothing left either way).
  const int live = memory_.live();
  EXPECT_EQ(kSysFontOk, SysFontClearGlyph(handle_));
  EXPECT_EQ(nullptr, SysFontGetGlyphBitmap(handle_));
  EXPECT_LT(memory_.live(), live);
  const int cleared = memory_.live();
  EXPECT_EQ(kSysFontOk, SysFontClearGlyph(handle_));
  // Clearing a second time finds nothing to free and leaves the count as it was.
  EXPECT_EQ(cleared, memory_.live());
  // Then a small glyph's block is kept aside, and a larger glyph drawn after
  // it from the cache gets a block of its own.
  for (const size_t i : {size_t{1}, size_t{2}, size_t{0}}) {
    // The order is now 'A', blank, then the wide glyph, so the largest bitmap comes when only a
    // smaller block is at hand.
    canvas.Clear();
    ASSERT_EQ(kSysFontOk, SysFontDrawChar(handle_, codes[i], canvas.At(2 * 64, 20 * 64)));
    EXPECT_EQ(first[i], canvas.Lit());
  }
}

// A drawing whose record found no room in the cache keeps no bitmap there
// either: a bitmap kept without its record would be found later beside a
// record stored by a metrics request, which has no bitmap size, and would
// be copied into a buffer made for none.
TEST_F(SysFontCacheTest, ADrawingWhoseRecordFindsNoRoomKeepsNoBitmapInTheCache) {
  OpenCached(383);
  Canvas canvas(kSysFontPixel8, 32, 32);
  g_fail_next_record = true;
  ASSERT_EQ(kSysFontOk, SysFontDrawChar(handle_, 'A', canvas.At(5 * 64, 20 * 64)));
  // The flag was used up, which proves that the drawing did try to store its record.
  EXPECT_FALSE(g_fail_next_record);
  const VyrGlyphCache::Entry& entry = EntryFor(KeyFor('A', kSysFontPixel8));
  // The slot stayed empty as a whole: neither a stamp nor a bitmap without its record.
  EXPECT_EQ(0u, entry.stamp);
  EXPECT_EQ(0, entry.block2_present);
  const auto fresh = canvas.Lit();
  SysCharInfo info{};
  ASSERT_EQ(kSysFontOk, SysFontGetCharInfo(handle_, 'A', &info));  // stores the record alone
  canvas.Clear();
  // The slot now holds a record and no bitmap, so this drawing has to render again and must match
  // the first one.
  ASSERT_EQ(kSysFontOk, SysFontDrawChar(handle_, 'A', canvas.At(5 * 64, 20 * 64)));
  EXPECT_EQ(fresh, canvas.Lit());
  EXPECT_EQ(Box(7, 6, 13, 20, 255), canvas.Lit());
}

TEST_F(SysFontCacheTest, AnEmptyGlyphIsCachedToo) {
  OpenCached(383);
  Canvas canvas(kSysFontPixel8, 32, 32);
  ASSERT_EQ(kSysFontOk, SysFontDrawChar(handle_, ' ', canvas.At(0, 20 * 64)));
  const VyrGlyphCache::Entry& entry = EntryFor(KeyFor(' ', kSysFontPixel8));
  // Present with size 0 differs from absent: the flag tells that the glyph was rendered, so a
  // later drawing need not repeat it just because no bytes are there.
  EXPECT_EQ(1, entry.block2_present);
  EXPECT_EQ(0u, entry.block2_size);
  ASSERT_EQ(kSysFontOk, SysFontDrawChar(handle_, ' ', canvas.At(0, 20 * 64)));
  // The advance is still known after the second drawing, although there is no bitmap to show.
  EXPECT_EQ(10 * 64, SysFontGetGlyphRecord(handle_)->hori_advance);
  EXPECT_TRUE(canvas.Lit().empty());
}

TEST_F(SysFontCacheTest, KeysSharingTheOnlySlotEvictEachOther) {
  // With one entry each hash leads to slot 0, so the two glyphs collide on every change.
  OpenCached(1);
  Canvas canvas(kSysFontPixel8, 32, 32);
  for (int round = 0; round < 3; ++round) {
    for (const uint16_t code : {uint16_t{'A'}, kSun}) {
      canvas.Clear();
      ASSERT_EQ(kSysFontOk, SysFontDrawChar(handle_, code, canvas.At(0, 20 * 64)));
      // The slot belongs to the glyph drawn last; the older one was replaced, not kept beside it.
      EXPECT_EQ(code, cache_->entry(0).key.code);
    }
  }
  canvas.Clear();
  ASSERT_EQ(kSysFontOk, SysFontDrawChar(handle_, 'A', canvas.At(0, 20 * 64)));
  EXPECT_EQ(Box(2, 6, 8, 20, 255), canvas.Lit());
}

TEST_F(SysFontCacheTest, EverySettingIsPartOfTheKey) {
  OpenCached(383);
  Canvas canvas(kSysFontPixel8, 40, 40);
  // The first drawing fills the cache with the plain 'I', 2 x 16 pixels. Each later one changes a
  // setting and checks a size that would be wrong if this entry were found instead.
  ASSERT_EQ(kSysFontOk, SysFontDrawChar(handle_, 'I', canvas.At(0, 20 * 64)));
  ASSERT_EQ(kSysFontOk, SysFontSetSkew(0.0f, 15.0f, handle_));
  ASSERT_EQ(kSysFontOk, SysFontDrawChar(handle_, 'I', canvas.At(0, 20 * 64)));
  EXPECT_EQ(7, SysFontGetGlyphRecord(handle_)->bitmap_width);
  ASSERT_EQ(kSysFontOk, SysFontSetSkew(0.0f, 0.0f, handle_));
  ASSERT_EQ(kSysFontOk, SysFontSetEmbolden(40.0f, handle_));
  ASSERT_EQ(kSysFontOk, SysFontDrawChar(handle_, 'I', canvas.At(0, 20 * 64)));
  // 40 % of 20 points adds 8 pixels to the 2-pixel stem.
  EXPECT_EQ(10, SysFontGetGlyphRecord(handle_)->bitmap_width);
  ASSERT_EQ(kSysFontOk, SysFontSetEmbolden(0.0f, handle_));
  ASSERT_EQ(kSysFontOk, SysFontSetCharSize(10.0f, 10.0f, handle_));
  ASSERT_EQ(kSysFontOk, SysFontDrawChar(handle_, 'I', canvas.At(0, 20 * 64)));
  // Half the size gives half the rows, 16 / 2 = 8.
  EXPECT_EQ(8, SysFontGetGlyphRecord(handle_)->bitmap_rows);
  ASSERT_EQ(kSysFontOk, SysFontSetResolution(library_, 144.0f, 144.0f));
  ASSERT_EQ(kSysFontOk, SysFontDrawChar(handle_, 'I', canvas.At(0, 20 * 64)));
  // Twice the resolution at 10 points makes up for the halved size, so the glyph has 16 rows
  // again.
  EXPECT_EQ(16, SysFontGetGlyphRecord(handle_)->bitmap_rows);
}

TEST_F(SysFontCacheTest, ACacheThatFailsNeverFailsTheRequest) {
  OpenCached(383);
  // Busy from elsewhere: the library ignores the lock's answer.
  ASSERT_EQ(0, cache_->Lock());
  Canvas canvas(kSysFontPixel8, 32, 32);
  ASSERT_EQ(kSysFontOk, SysFontDrawChar(handle_, 'A', canvas.At(0, 20 * 64)));
  EXPECT_EQ(Box(2, 6, 8, 20, 255), canvas.Lit());
  EXPECT_FALSE(cache_->busy());  // its unlock ended the request
  // A face whose cache flag is off renders without the cache.
  ASSERT_EQ(0, cache_->Flush(true));
  handle_->face->glyph_cache_enabled = 0;
  const uint32_t stamps = cache_->stamp_counter();
  ASSERT_EQ(kSysFontOk, SysFontDrawChar(handle_, kSun, canvas.At(0, 20 * 64)));
  EXPECT_EQ(0u, EntryFor(KeyFor(kSun, kSysFontPixel8)).stamp);
  // An unchanged counter shows that nothing was stamped anywhere in the cache, not only in this
  // glyph's slot.
  EXPECT_EQ(stamps, cache_->stamp_counter());
}

}  // namespace
