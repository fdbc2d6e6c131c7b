/*
 * Checks vector normalisation, the choice of a perpendicular, and the polynomial sine and cosine
 * against the standard library. Lengths that cannot be divided by give a zero vector, whereas an
 * infinite angle gives NaN.
 */
#include "framework/runtime/maths/vector4.h"

#include <gtest/gtest.h>

#include <cmath>

#include "framework/runtime/maths/maths_sin_cos.h"
#include "framework/runtime/maths/vector2.h"
#include "tests/framework/runtime/maths/maths_expect.h"

namespace qel {
namespace {

using testing::ExpectVectorNear;

TEST(Vector4Test, NormalizeOfUnusableLengthsIsZero) {
  ExpectVectorNear(Vector4(0.6f, 0, 0.8f, 0), Normalize(Vector4(3, 0, 4, 0)));
  ExpectVectorNear(Vector4(0.6f, 0.8f, 0, 0), Normalize3(Vector4(3, 4, 0, 9)));
  // The square of 1e-30 underflows to 0 in a float, so this vector counts as having no length
  // although x is not 0.
  const Vector4 unusable[] = {Vector4(), Vector4(1e-30f, 0, 0, 0),
                              Vector4(std::nanf(""), 0, 0, 0)};
  for (const Vector4& v : unusable) {
    EXPECT_EQ(Vector4(), Normalize(v));
    EXPECT_EQ(Vector4(), Normalize3(v));
  }
  EXPECT_EQ(Vector2(), Normalize(Vector2()));
  EXPECT_NEAR(1.0f, Normalize(Vector2(3, 4)).y / 0.8f, 1e-6f);
}

struct PerpendicularCase {
  const char* name;
  Vector4 v, expected;
};

TEST(Vector4Test, UnitPerpendicular) {
  // The longest candidate is normalised, and the order decides between equals. For (3, 0, 0), (-z,
  // 0, x) is (0, 0, 3) and (y, -x, 0) is (0, -3, 0); the latter wins and becomes (0, -1, 0).
  const PerpendicularCase cases[] = {
      {"z axis: (-z, 0, x) wins the tie", {0, 0, 1, 0}, {-1, 0, 0, 0}},
      {"y axis: (y, -x, 0) wins the tie", {0, 1, 0, 0}, {1, 0, 0, 0}},
      {"scaled y axis", {0, 2, 0, 0}, {1, 0, 0, 0}},
      {"x axis", {3, 0, 0, 0}, {0, -1, 0, 0}},
      {"zero vector", {0, 0, 0, 0}, {0, 0, 0, 0}},
  };
  for (const PerpendicularCase& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectVectorNear(c.expected, UnitPerpendicular(c.v));
  }
  const Vector4 v(0.3f, -2.0f, 0.7f, 0);
  EXPECT_NEAR(0.0f, Dot3(v, UnitPerpendicular(v)), 1e-6f);
}

TEST(Vector4Test, PolynomialSineAndCosineMatchTheRuntime) {
  // The sweep covers more than six full turns, so reducing the angle to one period is tested along
  // with the polynomials.
  for (float a = -20.0f; a <= 20.0f; a += 0.01f) {
    float s, c;
    SinCosPolynomial(a, &s, &c);
    ASSERT_NEAR(std::sin(a), s, 2e-6f) << a;
    ASSERT_NEAR(std::cos(a), c, 2e-6f) << a;
  }
  Vector4 s, c;
  SinCos4(Vector4(0, 1.5707964f, -3.1415927f, INFINITY), &s, &c);
  EXPECT_EQ(0.0f, s.x);
  EXPECT_EQ(1.0f, c.x);
  EXPECT_NEAR(1.0f, s.y, 1e-7f);
  EXPECT_NEAR(-1.0f, c.z, 1e-7f);
  EXPECT_TRUE(std::isnan(s.w) && std::isnan(c.w));
}

}  // namespace
}  // namespace qel
