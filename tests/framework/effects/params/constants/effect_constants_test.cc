/*
 * Checks the effect folder strings and the colour table against literal values. The path test
 * walks a table of function pointers, calling each folder function twice to compare both its text
 * and the address it returns. The colour test compares chosen table entries with exact floats,
 * then ties the named colours to the table. No state passes between the two tests.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "framework/effects/params/constants/effect_colors.h"
#include "framework/effects/params/constants/effect_paths.h"

namespace qel {
namespace {

TEST(EffectPathsTest, EachFolderIsThePrefixJoinedToItsFolder) {
  struct Case {
    const char* name;
    const String& (*folder)();
    const char* text;
  };
  const Case kCases[] = {
      {"root", &EffectResourceRoot, "vs0:data/internal/effects"},
      {"background", &EffectDevFolderBackground, "host0:../resource2/background"},
      {"bubble", &EffectDevFolderBubble, "host0:../resource2/bubble"},
      {"vemra", &EffectDevFolderVemra, "host0:../resource2/vemra"},
      {"panel", &EffectDevFolderPanel, "host0:../resource2/panel"},
      {"particles", &EffectDevFolderParticles, "host0:../resource2/particles"},
      {"shl", &EffectDevFolderShl, "host0:../resource2/shl"},
      {"earth", &EffectDevFolderEarth, "host0:../resource2/earth"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const String& folder = c.folder();
    EXPECT_STREQ(c.text, folder.CStr());
    // A length kept apart from the characters could disagree with them, so it is compared as well
    // as the text.
    EXPECT_EQ(std::strlen(c.text), folder.Length());
    // Built once: every reader sees the same text.
    EXPECT_EQ(&folder, &c.folder());
  }
  // Counted by hand as a check apart from strlen: "host0:../resource2/" has 19 characters, so
  // "shl" gives 22 and "particles" gives 28.
  EXPECT_EQ(25u, EffectResourceRoot().Length());
  EXPECT_EQ(22u, EffectDevFolderShl().Length());
  EXPECT_EQ(28u, EffectDevFolderParticles().Length());
  EXPECT_EQ(24u, EffectDevFolderEarth().Length());
}

// Compares with no tolerance, which works because both sides come from stored constants and not
// from arithmetic.
bool Same(const Vector4& a, const Vector4& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

TEST(EffectColorsTest, TheTableHoldsTwentySevenOpaqueColours) {
  struct Case {
    int index;
    Vector4 rgba;
  };
  const Case kCases[] = {
      {0, {0.5f, 0.5f, 0.5f, 1}}, {1, {0.9f, 0.9f, 0.9f, 1}}, {5, {0.5f, 0.5f, 0.5f, 1}},
      {9, {0.1f, 0.1f, 0.1f, 1}}, {10, {1, 1, 1, 1}},         {11, {0, 0, 0, 1}},
      {20, {0.75f, 0.75f, 0, 1}}, {23, {0, 1, 1, 1}},         {25, {1, 0.5f, 0, 1}},
      {26, {0.5f, 0.25f, 0, 1}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.index);
    EXPECT_TRUE(Same(c.rgba, ColorConstants[c.index]));
  }
  // Covers the entries that the case table leaves out: whatever their colour, their alpha must be
  // exactly 1.
  for (const Vector4& colour : ColorConstants) EXPECT_EQ(1.0f, colour.w);
  EXPECT_TRUE(Same(ColorGray, ColorGray50));
  EXPECT_TRUE(Same(ColorMidYellow, ColorConstants[20]));
  EXPECT_TRUE(Same(ColorBrown, ColorConstants[26]));
  // This is the float nearest to 0.9, written out in full, so it equals 0.9f bit for bit.
  EXPECT_EQ(0.899999976f, ColorGray90.x);
  EXPECT_EQ(32, TargetSizeStep.width);
  EXPECT_EQ(32, TargetSizeStep.height);
}

}  // namespace
}  // namespace qel
