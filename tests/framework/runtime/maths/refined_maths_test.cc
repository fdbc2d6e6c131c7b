// Reciprocals and roots formed from the estimate plus two refinement
// steps, and the Hermite curve built with them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "framework/runtime/maths/hermite_curve.h"
#include "framework/runtime/maths/refined_reciprocal.h"

namespace qel {
namespace {

TEST(RefinedReciprocalTest, PowersOfTwoAreExactAndOthersWithinAUnit) {
  for (float x : {1.0f, 2.0f, 8.0f, 128.0f, 256.0f, 1024.0f, 0.5f}) {
    EXPECT_EQ(1.0f / x, RefinedReciprocal(x)) << x;
  }
  // One unit below the quotient, as the vector unit's steps give it.
  EXPECT_EQ(0.0019999999f, RefinedReciprocal(500.0f));
  // A product with the refined reciprocal need not give back 1.
  EXPECT_EQ(0.99999994f, 63.0f * RefinedReciprocal(63.0f));
  for (float x : {3.0f, 500.0f, 544.0f, 960.0f, 1.7647f}) {
    EXPECT_NEAR(1.0f / x, RefinedReciprocal(x), std::abs(1.0f / x) * 2.5e-7f) << x;
  }
  EXPECT_EQ(std::numeric_limits<float>::infinity(), RefinedReciprocal(0.0f));
  EXPECT_EQ(-std::numeric_limits<float>::infinity(), RefinedReciprocal(-0.0f));
  EXPECT_EQ(0.0f, RefinedReciprocal(std::numeric_limits<float>::infinity()));
  EXPECT_NEAR(3.0f, RefinedSqrt(9.0f), 1e-6f);
  EXPECT_EQ(0.0f, RefinedSqrt(0.0f));
}

TEST(HermiteCurveTest, TheDepthOfFieldCurve) {
  const HermiteCurve c(0.308067f, 0.057868f, -1.217043f, 0.469729f);
  EXPECT_NEAR(-0.246916f, c.coefficients[0], 1e-5f);
  EXPECT_NEAR(1.213760f, c.coefficients[1], 1e-5f);
  EXPECT_FLOAT_EQ(-1.217043f, c.coefficients[2]);
  EXPECT_FLOAT_EQ(0.308067f, c.coefficients[3]);
  ASSERT_TRUE(c.roots[0].valid);
  ASSERT_TRUE(c.roots[1].valid);
  const float inner = std::min(c.roots[0].t, c.roots[1].t);
  const float outer = std::max(c.roots[0].t, c.roots[1].t);
  EXPECT_NEAR(0.61783f, inner, 1e-4f);
  EXPECT_NEAR(2.65929f, outer, 1e-4f);
  EXPECT_NEAR(-0.038781f, c.minPoint.value, 1e-5f);
  EXPECT_FLOAT_EQ(0.308067f, c.maxPoint.value);
  EXPECT_FLOAT_EQ(0.0f, c.minPoint.t);
  EXPECT_FLOAT_EQ(1.0f, c.maxPoint.t);
  EXPECT_NEAR(2.8831f, c.inverseRange[0], 1e-3f);
  EXPECT_EQ(c.inverseRange[0], c.inverseRange[1]);
  const float inputs[4] = {0.308067f, 0.057868f, -1.217043f, 0.469729f};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(inputs[i], c.inputs[i]);
}

TEST(HermiteCurveTest, DegenerateCurvesTakeTheirBoundsFromTheEnds) {
  struct Case {
    const char* name;
    float p0, p1, m0, m1;
    float lowest, highest, inverse_range;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const Case kCases[] = {
      {"a straight ramp: one undefined root", 0, 1, 1, 1, 0, 1, 1},
      {"a quadratic: both roots infinite or undefined", 0, 0, 1, -1, 0, 0, inf},
      {"a flat curve", 0, 0, 0, 0, 0, 0, inf},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const HermiteCurve curve(c.p0, c.p1, c.m0, c.m1);
    EXPECT_EQ(c.lowest, curve.minPoint.value);
    EXPECT_EQ(c.highest, curve.maxPoint.value);
    EXPECT_EQ(c.inverse_range, curve.inverseRange[0]);
  }
  // The quadratic still rises in the middle, which the bounds do not see.
  EXPECT_FLOAT_EQ(0.25f, HermiteCurve(0, 0, 1, -1).Evaluate(0.5f));
}

TEST(HermiteCurveTest, ARootAtAnEndCountsAsInside) {
  // h(t) = t^3 - 1.5 t^2 + 0.5: slope 3t^2 - 3t, roots 0 and 1.
  const HermiteCurve c(0.5f, 0.0f, 0.0f, 0.0f);
  ASSERT_TRUE(c.roots[0].valid);
  ASSERT_TRUE(c.roots[1].valid);
  EXPECT_FLOAT_EQ(0.0f, c.minPoint.value);
  EXPECT_FLOAT_EQ(0.5f, c.maxPoint.value);
  EXPECT_FLOAT_EQ(2.0f, c.inverseRange[0]);
}

}  // namespace
}  // namespace qel
