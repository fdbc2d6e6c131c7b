/*
 * Checks the math routines and the decibel tables against the double-precision standard library
 * and against fixed values. The first test sweeps each one-argument routine over a range and
 * allows a set error. Later tests pin down single answers, such as those at zero, at NaN and
 * outside a routine's domain. The decibel tables are compared with their formula, and the
 * conversion test then takes most of its expected values from those tables, which lets it ask for
 * exact equality.
 */
#include "sound/nuv/math/as_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "sound/nuv/math/db_tables.h"

namespace nuv {
namespace {

using Unary = float (*)(float);

struct UnaryCase {
  const char* name;
  Unary ours;
  double (*reference)(double);
  float low;
  float high;
  double tolerance;  // absolute, or relative where `relative` is set
  bool relative;
};

// The methods named for each routine are accurate to these figures over the
// ranges the racks and callers use.
TEST(AsMathTest, RoutinesFollowTheStandardFunctions) {
  const UnaryCase cases[] = {
      {"sqrt", &AsSqrtf, &std::sqrt, 1e-6f, 1e9f, 2e-5, true},
      // The polynomial to the 11th power is off by about 2.5e-4 at ±pi; whole
      // turns taken off in single precision add a little further out.
      {"sin", &AsSinf, &std::sin, -20.0f, 20.0f, 6e-4, false},
      {"cos", &AsCosf, &std::cos, -20.0f, 20.0f, 6e-4, false},
      {"tan", &AsTanf, &std::tan, -1.5f, 1.5f, 1e-4, true},
      {"atan", &AsAtanf, &std::atan, -50.0f, 50.0f, 1e-5, false},
      {"asin", &AsAsinf, &std::asin, -0.99f, 0.99f, 1e-4, false},
      {"acos", &AsAcosf, &std::acos, -0.99f, 0.99f, 1e-4, false},
      {"exp", &AsExpf, &std::exp, -30.0f, 30.0f, 1e-5, true},
      {"log", &AsLogf, &std::log, 1e-30f, 1e30f, 1e-5, false},
      {"log10", &AsLog10f, &std::log10, 1e-30f, 1e30f, 1e-5, false},
  };
  for (const UnaryCase& c : cases) {
    SCOPED_TRACE(c.name);
    const int steps = 997;
    for (int i = 0; i <= steps; ++i) {
      float x = c.low + (c.high - c.low) * static_cast<float>(i) / steps;
      // These three ranges span many powers of ten, so their points are spaced by a constant
      // ratio. Even steps over the range of sqrt would be about 1e6 wide and, after the first
      // point, would miss everything smaller.
      if (c.ours == &AsLogf || c.ours == &AsLog10f || c.ours == &AsSqrtf) {
        x = static_cast<float>(
            static_cast<double>(c.low) *
            std::pow(static_cast<double>(c.high) / c.low, static_cast<double>(i) / steps));
      }
      // The reference gets the same float, widened to double, so the rounding of x itself is not
      // counted as an error of the routine.
      const double expected = c.reference(x);
      const double tolerance = c.relative ? c.tolerance * std::fabs(expected) + 1e-30 : c.tolerance;
      ASSERT_NEAR(expected, c.ours(x), tolerance) << "x = " << x;
    }
  }
}

TEST(AsMathTest, ExactAndSpecialValues) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(0.0f, AsSqrtf(0.0f));
  EXPECT_TRUE(std::isnan(AsSqrtf(-1.0f)));
  EXPECT_EQ(0.0f, AsSinf(0.0f));
  EXPECT_EQ(1.0f, AsSinf(1.57079633f));
  EXPECT_EQ(-1.0f, AsSinf(-1.57079633f));
  EXPECT_EQ(1.57079633f, AsAsinf(1.0f));
  EXPECT_EQ(-1.57079633f, AsAsinf(-1.0f));
  // Outside [-1, 1] the answer is 0, not the NaN of the standard function; AsAcosf(-3.0f) below
  // behaves alike.
  EXPECT_EQ(0.0f, AsAsinf(2.0f));
  EXPECT_EQ(0.0f, AsAcosf(1.0f));
  EXPECT_EQ(3.14159265f, AsAcosf(-1.0f));
  EXPECT_EQ(0.0f, AsAcosf(-3.0f));
  EXPECT_EQ(1.57079633f, AsAtan2f(2.0f, 0.0f));
  EXPECT_EQ(-1.57079633f, AsAtan2f(-2.0f, 0.0f));
  EXPECT_NEAR(std::atan2(1.0, -1.0), AsAtan2f(1.0f, -1.0f), 1e-5);
  EXPECT_NEAR(std::atan2(-1.0, -1.0), AsAtan2f(-1.0f, -1.0f), 1e-5);
  EXPECT_EQ(3.4028235e38f, AsTanf(1.57079633f));
  EXPECT_EQ(1.0f, AsExpf(1.0f / 1073741824.0f));
  EXPECT_EQ(1.0f, AsExpf(0.0f));
  // The largest float is about e^88.7, so 200 overflows to infinity, while e^-200 lies below the
  // smallest subnormal and becomes 0.
  EXPECT_EQ(inf, AsExpf(200.0f));
  EXPECT_EQ(0.0f, AsExpf(-200.0f));
  EXPECT_TRUE(std::isnan(AsLogf(-1.0f)));
  EXPECT_EQ(-inf, AsLogf(0.0f));
  EXPECT_NEAR(std::log(1e-40), AsLogf(1e-40f), 1e-3);  // subnormal
  EXPECT_TRUE(std::isnan(AsExpf(nan)));
  EXPECT_TRUE(std::isnan(AsSinf(inf)));
}

TEST(AsMathTest, Powers) {
  struct Case {
    float x;
    float y;
    double expected;
  };
  const Case cases[] = {{2.0f, 10.0f, 1024.0}, {2.0f, -2.0f, 0.25},       {-3.0f, 3.0f, -27.0},
                        {9.0f, 0.5f, 3.0},     {10.0f, 1.5f, 31.6227766}, {5.0f, 0.0f, 1.0},
                        {0.0f, 2.5f, 0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "^" << c.y);
    // The bound grows with the result, about 0.1 for 1024, and the added 1e-6 leaves some room
    // where the expected value is 0.
    EXPECT_NEAR(c.expected, AsPowf(c.x, c.y), 1e-4 * std::fabs(c.expected) + 1e-6);
  }
  EXPECT_TRUE(std::isnan(AsPowf(-2.0f, 0.5f)));
}

TEST(AsMathTest, Rounding) {
  struct Case {
    float x;
    float up;
    float down;
  };
  // Up and down mean toward plus and minus infinity, so -1.25 gives -1 and -2. The values of 4e9
  // do not fit in an int32_t, yet must come back unchanged.
  const Case cases[] = {{1.25f, 2.0f, 1.0f},  {-1.25f, -1.0f, -2.0f}, {3.0f, 3.0f, 3.0f},
                        {-0.5f, 0.0f, -1.0f}, {0.0f, 0.0f, 0.0f},     {4e9f, 4e9f, 4e9f},
                        {-4e9f, -4e9f, -4e9f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(c.up, AsRoundUpf(c.x));
    EXPECT_EQ(c.down, AsRoundDownf(c.x));
  }
  EXPECT_EQ(2.5f, AsFabsf(-2.5f));
  EXPECT_EQ(2.5f, AsFabsf(2.5f));
}

TEST(AsMathTest, DecibelTables) {
  EXPECT_EQ(1.0f, DbStepTable[144]);
  EXPECT_EQ(1.0f, DbFractionTable[0]);
  for (int i = 0; i < kDbStepTableSize; ++i) {
    EXPECT_FLOAT_EQ(static_cast<float>(std::pow(10.0, (i - 144) / 20.0)), DbStepTable[i]) << i;
  }
  for (int j = 0; j < kDbFractionTableSize; ++j) {
    EXPECT_FLOAT_EQ(static_cast<float>(std::pow(10.0, j / 128.0 / 20.0)), DbFractionTable[j]) << j;
  }
}

TEST(AsMathTest, DecibelsToLinear) {
  struct Case {
    float db;
    float floor;
    float expected;
  };
  // The whole decibels, rounded down, pick the step entry at dB + 144, and the rest picks the
  // fraction entry in 1/128 dB: -95.5 is -96 + 0.5, hence entries 48 and 64. A level at or below
  // the floor gives 0, as does NaN. Outside -144 to 144 the step index stays at 0 or 288.
  const Case cases[] = {
      {0.0f, -96.0f, 1.0f},
      {-6.0f, -96.0f, DbStepTable[138]},
      {-100.0f, -96.0f, 0.0f},
      {-96.0f, -96.0f, 0.0f},
      {-95.5f, -96.0f, DbStepTable[48] * DbFractionTable[64]},
      {6.25f, -96.0f, DbStepTable[150] * DbFractionTable[32]},
      {200.0f, -96.0f, DbStepTable[288]},
      {144.0f, -96.0f, DbStepTable[288]},
      {-200.0f, -300.0f, DbStepTable[0]},
      {std::numeric_limits<float>::quiet_NaN(), -96.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.db);
    EXPECT_EQ(c.expected, AsDbToLinear(c.db, c.floor));
  }
  EXPECT_NEAR(0.501187, AsDbToLinear(-6.0f, -96.0f), 1e-6);
}

}  // namespace
}  // namespace nuv
