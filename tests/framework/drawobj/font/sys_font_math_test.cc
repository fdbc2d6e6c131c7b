/*
 * Checks the font code's own sine, cosine, skew matrix and float truncation, exactly where exact
 * values are promised and within a tolerance elsewhere.
 */
#include "framework/drawobj/font/sys_font_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace qel;

constexpr float kHalfPi = 1.57079632679490f;

TEST(SysFontMathTest, SineAndCosineAreExactAtZeroAndAQuarterTurn) {
  EXPECT_EQ(0.0f, SysFontSin(0.0f));
  EXPECT_EQ(1.0f, SysFontCos(0.0f));
  EXPECT_EQ(1.0f, SysFontSin(kHalfPi));
  EXPECT_EQ(-1.0f, SysFontSin(-kHalfPi));
  EXPECT_EQ(0.0f, SysFontCos(kHalfPi));
  EXPECT_EQ(0.0f, SysFontCos(-kHalfPi));
}

TEST(SysFontMathTest, SineAndCosineFollowTheCircleEverywhere) {
  // 20 radians is a little over three full turns each way, so angles far outside the first turn
  // are covered too.
  for (float angle = -20.0f; angle <= 20.0f; angle += 0.01f) {
    SCOPED_TRACE(angle);
    ASSERT_NEAR(std::sin(static_cast<double>(angle)), SysFontSin(angle), 2e-5);
    ASSERT_NEAR(std::cos(static_cast<double>(angle)), SysFontCos(angle), 2e-5);
  }
  EXPECT_TRUE(std::isnan(SysFontSin(std::numeric_limits<float>::infinity())));
}

TEST(SysFontMathTest, SkewTransforms) {
  struct Case {
    const char* name;
    float h, v;
    SysFontTransform expected;
  };
  const Case cases[] = {
      {"none", 0, 0, {0x10000, 0, 0, 0x10000}},
      // tan 15 = 0.26795 -> 17560.
      {"vertical 15 slants right", 0, 15, {0x10000, 17560, 0, 0x10000}},
      {"vertical -15", 0, -15, {0x10000, -17560, 0, 0x10000}},
      {"horizontal 30 shears y", 30, 0, {0x10000, 0, -37837, 0x10000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Matrix entries are 16.16 fixed point, 0x10000 being 1. For 30 degrees, tan 30 = 0.57735
    // gives 37837, and the tolerance of 1 allows for rounding.
    const SysFontTransform t = SysFontSkewTransform(c.h, c.v);
    EXPECT_EQ(c.expected.xx, t.xx);
    EXPECT_NEAR(c.expected.xy, t.xy, 1);
    EXPECT_NEAR(c.expected.yx, t.yx, 1);
    EXPECT_EQ(c.expected.yy, t.yy);
  }
}

TEST(SysFontMathTest, TruncationSaturates) {
  EXPECT_EQ(3, SysFontTruncate(3.9f));
  EXPECT_EQ(-3, SysFontTruncate(-3.9f));
  // Converting NaN or an out-of-range float to an integer is undefined in C++, so the function
  // must settle these inputs before it casts.
  EXPECT_EQ(0, SysFontTruncate(std::numeric_limits<float>::quiet_NaN()));
  EXPECT_EQ(INT32_MAX, SysFontTruncate(1e30f));
  EXPECT_EQ(INT32_MIN, SysFontTruncate(-1e30f));
}

}  // namespace
