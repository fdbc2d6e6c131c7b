/*
 * Covers TextStyle, the value type that holds family, font size, packed colours and flags behind
 * accessors selected by index. Values go in through a setter and are read back through its getter,
 * which shows what storage does to them: colours are clamped and cut to bytes, the family is cut
 * to its low byte, and flags become 0 or 1. Other tests cover colours that fall back to the font
 * colour, refused indices, and the three comparisons that tell a change of font from a change of
 * look.
 */
#include "framework/drawobj/text/text_style.h"

#include <gtest/gtest.h>

#include <cmath>

#include "framework/drawobj/text/text_result.h"

namespace qel {
namespace {

struct ColourOut {
  float c[4];
};

ColourOut Read(const TextStyle& style, int32_t index) {
  ColourOut out{};
  EXPECT_EQ(kTextOk, style.GetColor(index, out.c));
  return out;
}

// A channel is stored as a byte and cut, not rounded, so it can read back up to one step of 1/255
// too low.
void ExpectColour(const ColourOut& got, float r, float g, float b, float a) {
  EXPECT_NEAR(r, got.c[0], 1.0f / 255.0f);
  EXPECT_NEAR(g, got.c[1], 1.0f / 255.0f);
  EXPECT_NEAR(b, got.c[2], 1.0f / 255.0f);
  EXPECT_NEAR(a, got.c[3], 1.0f / 255.0f);
}

TEST(TextStyleTest, DefaultsReadAsDocumented) {
  const TextStyle style;
  // The outputs start at values that are not the defaults, so a getter that writes nothing is
  // noticed.
  int32_t family = -1;
  float size = -1.0f;
  EXPECT_EQ(kTextOk, style.GetInt(TextStyle::kFamily, &family));
  EXPECT_EQ(kTextOk, style.GetFloat(TextStyle::kFontSize, &size));
  EXPECT_EQ(0, family);
  EXPECT_EQ(0.0f, size);
  ExpectColour(Read(style, TextStyle::kFontColor), 1, 1, 1, 1);
  ExpectColour(Read(style, TextStyle::kShadowColor), 0, 0, 0, 0.4f);
  ExpectColour(Read(style, TextStyle::kBackColor), 0, 0, 0, 0);
  // White comes from the font colour here: an underline or strike colour that has not been set
  // reads as the font colour.
  ExpectColour(Read(style, TextStyle::kUnderlineColor), 1, 1, 1, 1);
  ExpectColour(Read(style, TextStyle::kStrikeColor), 1, 1, 1, 1);
  // Relies on the flag indices being consecutive from kBold to kEmboss.
  for (int32_t index = TextStyle::kBold; index <= TextStyle::kEmboss; ++index) {
    uint8_t flag = 9;
    EXPECT_EQ(kTextOk, style.GetFlag(index, &flag));
    EXPECT_EQ(0, flag) << index;
  }
}

TEST(TextStyleTest, ColoursPackByTruncationAndClamp) {
  struct Case {
    const char* name;
    float in[4];
    uint32_t word;
  };
  // Converting NaN to an integer is undefined in C++, so packing must catch it before the
  // conversion. This case pins the result to 0.
  const float nan = std::nanf("");
  // The first colour gives 0.5 * 255 = 127.5, cut to 7F in the lowest byte, then FF for 1.5, 00
  // for -0.2 and FF for alpha on top. The third shows that 0.999 of a step becomes 0 and is not
  // rounded up to 1.
  const Case cases[] = {
      {"half, over one, negative, one", {0.5f, 1.5f, -0.2f, 1.0f}, 0xFF00FF7F},
      {"NaN packs as 0", {nan, 1.0f, 0.0f, 0.0f}, 0x0000FF00},
      {"just below one step", {0.999f / 255.0f, 0.0f, 0.0f, 1.0f}, 0xFF000000},
      {"all zero", {0.0f, 0.0f, 0.0f, 0.0f}, 0x00000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextStyle style;
    EXPECT_EQ(kTextOk, style.SetColor(TextStyle::kBackColor, c.in));
    EXPECT_EQ(c.word, style.ColorWord(TextStyle::kBackColor));
  }
}

TEST(TextStyleTest, UnpackingMultipliesByTheNearestFloatToOneOver255) {
  TextStyle style;
  const float in[4] = {1.0f, 0.0f, 0.2f, 0.5f};
  ASSERT_EQ(kTextOk, style.SetColor(TextStyle::kFontColor, in));
  const ColourOut out = Read(style, TextStyle::kFontColor);
  // Compared exactly, as the bytes 255, 51 and 127 are known. Unpacking by division by 255 could
  // differ from this product in the last bit.
  EXPECT_EQ(255.0f * (1.0f / 255.0f), out.c[0]);
  EXPECT_EQ(51.0f * (1.0f / 255.0f), out.c[2]);
  EXPECT_EQ(127.0f * (1.0f / 255.0f), out.c[3]);
}

TEST(TextStyleTest, UnderlineAndStrikeFallBackToTheFontColourWhileUnset) {
  TextStyle style;
  const float red[4] = {1, 0, 0, 1};
  const float clear[4] = {0, 0, 0, 0};
  const float blue[4] = {0, 0, 1, 1};
  ASSERT_EQ(kTextOk, style.SetColor(TextStyle::kFontColor, red));
  ExpectColour(Read(style, TextStyle::kUnderlineColor), 1, 0, 0, 1);
  // An all-zero word is what marks the colour as unset, so storing transparent black brings the
  // fallback back. An underline that is fully transparent black cannot be expressed this way.
  ASSERT_EQ(kTextOk, style.SetColor(TextStyle::kUnderlineColor, clear));
  ExpectColour(Read(style, TextStyle::kUnderlineColor), 1, 0, 0, 1);
  ASSERT_EQ(kTextOk, style.SetColor(TextStyle::kStrikeColor, blue));
  ExpectColour(Read(style, TextStyle::kStrikeColor), 0, 0, 1, 1);
  // The background has no fallback: 0 is transparent.
  ExpectColour(Read(style, TextStyle::kBackColor), 0, 0, 0, 0);
}

TEST(TextStyleTest, FamilyKeepsItsLowByteSignExtended) {
  struct Case {
    int32_t in;
    int32_t out;
  };
  // 300 is 0x12C, whose low byte 0x2C is 44. 200 is 0xC8, which read as a signed byte is 200 - 256
  // = -56. Values from -128 to 127 pass through unchanged.
  for (const Case& c : {Case{300, 44}, Case{200, -56}, Case{-1, -1}, Case{127, 127}}) {
    SCOPED_TRACE(c.in);
    TextStyle style;
    ASSERT_EQ(kTextOk, style.SetInt(TextStyle::kFamily, c.in));
    int32_t out = 0;
    ASSERT_EQ(kTextOk, style.GetInt(TextStyle::kFamily, &out));
    EXPECT_EQ(c.out, out);
  }
}

TEST(TextStyleTest, EachAccessorRefusesIndicesItDoesNotHandle) {
  TextStyle style;
  // A copy of the untouched style, compared at the end to show that no refused setter changed
  // anything.
  const TextStyle before;
  int32_t i = 7;
  float f = 7.0f;
  float colour[4] = {1, 1, 1, 1};
  uint8_t flag = 7;
  // The indices lie next to or beyond the range of each accessor: 6 is one before the first flag
  // and 14 one past the last, while 1 and 7 enclose the colours.
  EXPECT_EQ(kTextErrorBadArgument, style.SetInt(1, 3));
  EXPECT_EQ(kTextErrorBadArgument, style.GetInt(2, &i));
  EXPECT_EQ(kTextErrorBadArgument, style.SetFloat(0, 3.0f));
  EXPECT_EQ(kTextErrorBadArgument, style.GetFloat(2, &f));
  EXPECT_EQ(kTextErrorBadArgument, style.SetColor(1, colour));
  EXPECT_EQ(kTextErrorBadArgument, style.SetColor(7, colour));
  EXPECT_EQ(kTextErrorBadArgument, style.GetColor(7, colour));
  EXPECT_EQ(kTextErrorBadArgument, style.SetFlag(6, 1));
  EXPECT_EQ(kTextErrorBadArgument, style.SetFlag(14, 1));
  EXPECT_EQ(kTextErrorBadArgument, style.GetFlag(14, &flag));
  EXPECT_EQ(0, style.Differs(before));
  // A refused getter leaves its output alone, so the caller still has the 7 it started with.
  EXPECT_EQ(7, i);
  EXPECT_EQ(7.0f, f);
  EXPECT_EQ(7, flag);
}

TEST(TextStyleTest, FlagsSetByAnyNonZeroByteAndReadBackAsOne) {
  for (int32_t index = TextStyle::kBold; index <= TextStyle::kEmboss; ++index) {
    SCOPED_TRACE(index);
    TextStyle style;
    ASSERT_EQ(kTextOk, style.SetFlag(index, 2));
    uint8_t flag = 0;
    ASSERT_EQ(kTextOk, style.GetFlag(index, &flag));
    EXPECT_EQ(1, flag);
    // Each flag has its own bit, counted from kBold: index kBold gives 1, the next 2, then 4. The
    // stored 2 from above does not leak into the neighbouring bit.
    EXPECT_EQ(1u << (index - TextStyle::kBold), style.flags());
    ASSERT_EQ(kTextOk, style.SetFlag(index, 0));
    EXPECT_EQ(0, style.flags());
  }
}

TEST(TextStyleTest, ComparisonsSeparateFontFromLook) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing.
    void (*change)(TextStyle*);
    int32_t differs;
    int32_t same_font_and_size;
    int32_t same_font;
  };
  // SameFont ignores size, and SameFontAndSize adds it. Colour, underline, emboss and mask leave
  // the font the same, while shadow counts as part of it along with bold, oblique and family.
  const Case cases[] = {
      {"font colour",
       [](TextStyle* s) {
         const float c[4] = {1, 0, 0, 1};
         (void)s->SetColor(2, c);
       },
       1, 1, 1},
      {"underline flag", [](TextStyle* s) { (void)s->SetFlag(TextStyle::kUnderline, 1); }, 1, 1, 1},
      {"emboss flag", [](TextStyle* s) { (void)s->SetFlag(TextStyle::kEmboss, 1); }, 1, 1, 1},
      {"mask flag", [](TextStyle* s) { (void)s->SetFlag(TextStyle::kMask, 1); }, 1, 1, 1},
      {"size", [](TextStyle* s) { (void)s->SetFloat(TextStyle::kFontSize, 20.0f); }, 1, 0, 1},
      {"bold", [](TextStyle* s) { (void)s->SetFlag(TextStyle::kBold, 1); }, 1, 0, 0},
      {"oblique", [](TextStyle* s) { (void)s->SetFlag(TextStyle::kOblique, 1); }, 1, 0, 0},
      {"shadow", [](TextStyle* s) { (void)s->SetFlag(TextStyle::kShadow, 1); }, 1, 0, 0},
      {"family", [](TextStyle* s) { (void)s->SetInt(TextStyle::kFamily, 2); }, 1, 0, 0},
      {"nothing", [](TextStyle*) {}, 0, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TextStyle base;
    TextStyle other;
    c.change(&other);
    EXPECT_EQ(c.differs, base.Differs(other));
    EXPECT_EQ(c.same_font_and_size, base.SameFontAndSize(other));
    EXPECT_EQ(c.same_font, base.SameFont(other));
  }
}

TEST(TextStyleTest, CopiesAndAssignCarryEveryValue) {
  TextStyle style;
  const float c[4] = {0.1f, 0.2f, 0.3f, 0.4f};
  // One value of each kind, a colour, a float and a flag, so that a copy that misses one of these
  // kinds would differ.
  ASSERT_EQ(kTextOk, style.SetColor(TextStyle::kShadowColor, c));
  ASSERT_EQ(kTextOk, style.SetFloat(TextStyle::kFontSize, 13.5f));
  ASSERT_EQ(kTextOk, style.SetFlag(TextStyle::kStrike, 1));
  const TextStyle copy(style);
  TextStyle assigned;
  assigned.Assign(style);
  EXPECT_EQ(0, copy.Differs(style));
  EXPECT_EQ(0, assigned.Differs(style));
}

}  // namespace
}  // namespace qel
