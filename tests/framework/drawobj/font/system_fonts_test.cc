// The unit's system fonts as make-unit --fonts makes them, opened as the
// system opens them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "framework/drawobj/font/sys_font.h"
#include "framework/drawobj/font/sys_font_internal.h"
#include "framework/drawobj/font/sys_font_result.h"
#include "tests/framework/drawobj/font/font_test_support.h"
#include "tests/support/temp_unit.h"

namespace {

using namespace qel;
using qel_test::FontTest;

class SystemFontsTest : public FontTest {
 protected:
  // Runs before each test body, so the fonts are already in the unit when OpenLibrary is called.
  // Each copy keeps its source file name, which leaves the names in the font directory as the
  // names found in the unit.
  void SetUp() override {
    for (const auto& entry : std::filesystem::directory_iterator(qel_test::SystemFontDir())) {
      unit_.WriteFile("sa0/data/font/vyr/" + entry.path().filename().string(),
                      qel_test::ReadBytes(entry.path()));
    }
  }
  // gtest builds a new fixture for each test, so each test fills a unit of its own.
  qrt_test::TempUnit unit_;
};

struct Expected {
  const char* family;
  const char* style;
  uint16_t sample;  // a character of the font's language
};

// Row order matters: the loop index picks both the built-in font and its row here, so index 4 must
// open TeX Gyre Heros Regular and draw 0xE9. The loop bound repeats the 18 and has to change with
// it.
const Expected kExpected[18] = {
    {"Noto Sans CJK JP", "Regular", 0x3042},    {"Noto Serif CJK JP", "Regular", 0x3042},
    {"Noto Sans CJK JP", "Bold", 0x65E5},       {"Noto Serif CJK JP", "Bold", 0x65E5},
    {"TeX Gyre Heros", "Regular", 0xE9},        {"TeX Gyre Termes", "Regular", 0xE9},
    {"TeX Gyre Heros", "Italic", 0xE9},         {"TeX Gyre Termes", "Italic", 0xE9},
    {"TeX Gyre Heros", "Bold", 0x17E},          {"TeX Gyre Termes", "Bold", 0x17E},
    {"TeX Gyre Heros", "Bold Italic", 0xDF},    {"TeX Gyre Termes", "Bold Italic", 0xDF},
    {"Noto Sans CJK KR", "Regular", 0xAC00},    {"Noto Serif CJK KR", "Regular", 0xAC00},
    {"Noto Sans CJK KR", "Bold", 0xD55C},       {"Noto Serif CJK KR", "Bold", 0xD55C},
    {"WenQuanYi Micro Hei", "Regular", 0x4E2D}, {"AR PL UMing CN", "Light", 0x4E2D},
};

TEST_F(SystemFontsTest, EveryBuiltInFontOpensBothWaysAndDrawsItsLanguage) {
  OpenLibrary(2);
  // Two modes over 18 fonts make 36 opens, each held to the same expectations, so a font that
  // reads properly in only one mode fails.
  for (const SysFontReadMode mode : {SysFontReadMode::kStream, SysFontReadMode::kReadWhole}) {
    for (int32_t index = 0; index < 18; ++index) {
      SCOPED_TRACE(SysFontBuiltinRow(index).file_name);
      // Declared inside the loop so that no result carries over from the previous font.
      int32_t code = -1;
      SysFontHandle* handle = SysFontOpenByIndex(library_, index, mode, &code);
      // ASSERT leaves the whole test at the first failure, because the calls below need a valid
      // handle; the EXPECT checks let the remaining fonts run.
      ASSERT_EQ(kSysFontOk, code);
      ASSERT_NE(nullptr, handle);
      SysFontInfo info{};
      ASSERT_EQ(kSysFontOk, SysFontGetFontInfo(handle, &info));
      EXPECT_STREQ(kExpected[index].family, info.family_name);
      EXPECT_STREQ(kExpected[index].style, info.style_name);
      EXPECT_GT(info.glyph_count, 50);
      EXPECT_TRUE(SysFontHasChar(handle, 'A'));
      EXPECT_TRUE(SysFontHasChar(handle, kExpected[index].sample));
      // Zeroed afresh for each font, so a nonzero byte can only come from this draw.
      std::vector<uint8_t> pixels(32 * 32, 0);
      const SysGlyphBuffer buffer{kSysFontPixel4, 2 * 64, 24 * 64, 64, 32, 32, pixels.data()};
      ASSERT_EQ(kSysFontOk, SysFontDrawChar(handle, kExpected[index].sample, &buffer));
      // Fetched after the draw and before the close, since the record is reached through the
      // handle.
      const SysCharInfo* glyph = SysFontGetGlyphRecord(handle);
      EXPECT_GT(glyph->bitmap_width, 4);
      EXPECT_GT(glyph->bitmap_rows, 4);
      int lit = 0;
      // Counts nonzero bytes rather than pixels; at least 11 of the 1024 must be set, which a
      // blank result cannot reach.
      for (uint8_t byte : pixels) lit += byte != 0 ? 1 : 0;
      EXPECT_GT(lit, 10);
      EXPECT_EQ(kSysFontOk, SysFontClose(handle));
    }
  }
}

TEST_F(SystemFontsTest, TheDefaultFontsLoadFromTheUnit) {
  OpenLibrary(2);
  int32_t code = -1;
  SysFontHandle* japanese = SysFontOpenDefaultJapanese(library_, &code);
  ASSERT_EQ(kSysFontOk, code);
  SysFontHandle* latin = SysFontOpenDefaultLatin(library_, &code);
  ASSERT_EQ(kSysFontOk, code);
  SysFontInfo info{};
  // Both fonts are open together here, but info is shared, so the Japanese family name is checked
  // before the second call refills it.
  ASSERT_EQ(kSysFontOk, SysFontGetFontInfo(japanese, &info));
  EXPECT_STREQ("Noto Sans CJK JP", info.family_name);
  ASSERT_EQ(kSysFontOk, SysFontGetFontInfo(latin, &info));
  EXPECT_STREQ("TeX Gyre Heros", info.family_name);
  EXPECT_TRUE(SysFontHasChar(japanese, 0x30AB));
  EXPECT_TRUE(SysFontHasChar(latin, 0xE9));
  // Looks directly into the handle, so it has to come before SysFontClose.
  EXPECT_EQ(1, japanese->owns_block);
  EXPECT_EQ(kSysFontOk, SysFontClose(japanese));
  EXPECT_EQ(kSysFontOk, SysFontClose(latin));
}

}  // namespace
