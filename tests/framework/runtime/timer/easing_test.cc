/*
 * Checks the easing curves, which map a progress t in [0, 1] to a value by curve code and optional
 * parameters. Parameters first pass through NormalizeCurveParams, which corrects them in place,
 * fills in derived slots and returns the code to use from then on; EvaluateCurve then reads the
 * result. The tests cover what holds for all codes (start, end, finite values), known points of
 * single curves, and the way the spring, elastic and Bezier parameters are corrected.
 */
#include "framework/runtime/timer/easing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace qel {
namespace {

// A code's parameters as a timer would hold them: defaults, normalised.
std::vector<float> DefaultParams(uint32_t code) {
  const CurveParamLayout layout = GetCurveParamLayout(code);
  // Sized for the maximum and not for layout.count, because normalising can write past the count:
  // the spring has two defaults but also fills params[2].
  std::vector<float> params(kCurveMaxParams, 0.0f);
  if (layout.defaults != nullptr) std::copy(layout.defaults, layout.defaults + layout.count, params.begin());
  // Getting the same code back means the defaults were accepted; a refused Bezier set would come
  // back as linear.
  EXPECT_EQ(code, NormalizeCurveParams(code, params.data()));
  return params;
}

TEST(EasingTest, EveryCodeStartsAtZeroAndEndsAtOne) {
  std::vector<uint32_t> codes;
  for (uint32_t code = 0; code <= kCurveCodeLast; ++code) codes.push_back(code);
  // A code past the last one must behave as well; it evaluates as linear.
  codes.push_back(200);
  for (uint32_t code : codes) {
    SCOPED_TRACE(::testing::Message() << "code " << code);
    const std::vector<float> params = DefaultParams(code);
    // Each code must also work without parameters.
    for (const float* p : {static_cast<const float*>(nullptr), params.data()}) {
      EXPECT_EQ(0.0f, EvaluateCurve(code, p, 0.0f));
      EXPECT_EQ(1.0f, EvaluateCurve(code, p, 1.0f));
      // Progress outside the range is held at the nearer end, and a progress that is not a number
      // counts as 0.
      EXPECT_EQ(0.0f, EvaluateCurve(code, p, -0.5f));
      EXPECT_EQ(1.0f, EvaluateCurve(code, p, 7.0f));
      EXPECT_EQ(0.0f, EvaluateCurve(code, p, std::nanf("")));
      for (float t = 0.01f; t < 1.0f; t += 0.01f) {
        ASSERT_TRUE(std::isfinite(EvaluateCurve(code, p, t))) << t;
      }
    }
  }
}

struct PointCase {
  const char* name;
  uint32_t code;
  float t;
  float expected;
};

TEST(EasingTest, ValuesAtGivenPoints) {
  // The sample after the first in table T5. Samples lie 1/32 apart and the first is 0, so t = 1/64
  // falls midway and linear interpolation gives 0.0001215.
  const float t5_1 = 0.000243f;
  // Some expected values worked out: the polynomial at 0.5 is 0.05 + 0.01875 + 0.0078125 =
  // 0.0765625, and its weights 0.2, 0.3 and 0.5 add up to 1, so it ends at 1. The in-out form at
  // 0.25 runs the same curve at 0.5 and halves the result. In circ at 0.6 is 1 - sqrt(1 - 0.36) =
  // 0.2.
  const PointCase cases[] = {
      {"out quad", 21, 0.5f, 0.75f},
      {"in quad", 2, 0.5f, 0.25f},
      {"in quad, second code", 7, 0.5f, 0.25f},
      {"in-out quad", 35, 0.5f, 0.5f},
      {"table T5 at a sample", 12, 0.5f, 0.030522f},
      {"table T5 between samples", 12, 1.0f / 64, t5_1 / 2},
      {"table T1 at a sample", 16, 0.25f, 0.043573f},
      {"out T2 is code 29", 4, 0.25f, 1.0f - 0.346719f},
      {"out T2", 29, 0.25f, 1.0f - 0.346719f},
      {"in bounce", 20, 0.5f, -7.5625f * (0.5f - 0.545454f) * (0.5f - 0.545454f) + 0.25f},
      {"anticipate dips to its depth", 59, 0.15f, -0.08f},
      {"linear with unused parameters", 63, 0.3f, 0.3f},
      {"unknown code is linear", 200, 0.3f, 0.3f},
      {"sqrt", 1, 0.25f, 0.5f},
      {"sine step", 3, 0.5f, 0.5f},
      {"cosine step", 6, 0.5f, 0.5f},
      {"in cubic", 8, 0.5f, 0.125f},
      {"out quint", 24, 0.5f, 1.0f - 0.03125f},
      {"in sine", 11, 1.0f / 3, 1.0f - std::cos(3.1415927f / 6)},
      {"in circ", 17, 0.6f, 0.2f},
      {"in back", 18, 0.5f, 0.25f * (2.70158f * 0.5f - 1.70158f)},
      {"tuned back at 0.1 is the plain back", 75, 0.5f, 0.25f * (2.70158f * 0.5f - 1.70158f)},
      {"polynomial", 49, 0.5f, 0.2f / 4 + 0.3f / 16 + 0.5f / 64},
      {"out polynomial", 50, 0.5f, 1.0f - (0.2f / 4 + 0.3f / 16 + 0.5f / 64)},
      {"in-out polynomial", 51, 0.25f, 0.5f * (0.2f / 4 + 0.3f / 16 + 0.5f / 64)},
      {"power", 55, 0.5f, 1.0f - std::pow(0.1f, 0.75f)},
      {"out-in power", 58, 0.25f, 0.5f * std::pow(0.1f, 0.75f)},
  };
  for (const PointCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<float> params = DefaultParams(c.code);
    EXPECT_NEAR(c.expected, EvaluateCurve(c.code, params.data(), c.t), 2e-6f);
  }
}

TEST(EasingTest, OvershootingCurvesLeaveTheRangeOrTurnBack) {
  // The halves of the in-out and out-in forms are scaled into [0, 0.5] and
  // [0.5, 1], so there the swing shows as a turn back, not as an overshoot.
  const uint32_t leave[] = {18, 19, 32, 33, 46, 47, 59, 60, 61, 67, 68, 69,
                            71, 72, 73, 75, 76, 77};
  const uint32_t turn_back[] = {62, 70, 74, 78};
  for (bool must_leave : {true, false}) {
    for (uint32_t code : must_leave ? std::vector<uint32_t>(std::begin(leave), std::end(leave))
                                    : std::vector<uint32_t>(std::begin(turn_back), std::end(turn_back))) {
      SCOPED_TRACE(::testing::Message() << "code " << code);
      const std::vector<float> params = DefaultParams(code);
      // Both start at the ends of the normal range, so they move only when a value leaves it.
      float low = 0.0f;
      float high = 1.0f;
      bool turns_back = false;
      float previous = 0.0f;
      for (int i = 1; i < 1000; ++i) {
        const float v = EvaluateCurve(code, params.data(), static_cast<float>(i) / 1000.0f);
        low = std::min(low, v);
        high = std::max(high, v);
        // A value below the sample before it is a turn back. A thousand steps are fine enough to
        // catch short swings.
        turns_back = turns_back || v < previous;
        previous = v;
      }
      if (must_leave) {
        EXPECT_TRUE(low < 0.0f || high > 1.0f) << low << " " << high;
      } else {
        EXPECT_TRUE(turns_back);
      }
    }
  }
}

TEST(EasingTest, SpringSwingsAroundOneAndSettles) {
  // Spring with decay 0.8: rises to 1 + r, swings back to 1 - r^2.
  std::vector<float> params = DefaultParams(72);
  // Each swing is 0.8 times as wide as the one before, and the twelve widths must fill the whole
  // run. The first is therefore 0.2 / (1 - 0.8^12), about 0.2148.
  EXPECT_NEAR((1.0f - 0.8f) / (1.0f - std::pow(0.8f, 12.0f)), params[2], 1e-6f);
  const float first_end = params[2];
  // The factor 0.9999 keeps t just inside the swing, where the value is next to its peak.
  EXPECT_NEAR(1.8f, EvaluateCurve(72, params.data(), first_end * 0.9999f), 1e-3f);
  // The second swing is 0.8 of the first, so it ends at 1.8 times the first width, about 0.3866,
  // at a value of 0.36.
  EXPECT_NEAR(1.0f - 0.64f, EvaluateCurve(72, params.data(), first_end * 1.8f * 0.9999f), 1e-3f);
  EXPECT_NEAR(1.0f, EvaluateCurve(72, params.data(), 0.9999f), 1e-3f);
  // The out form mirrors it.
  EXPECT_NEAR(1.0f - EvaluateCurve(72, params.data(), 0.7f), EvaluateCurve(71, params.data(), 0.3f),
              1e-6f);
}

TEST(EasingTest, SpringWithLessThanOneSwingRunsInEqualWidthMode) {
  // The nines show which slots are overwritten. A count below one swing forces the decay to 1, for
  // which the width formula would be 0 / 0, so a width of 0 is stored instead.
  float params[4] = {0.5f, 0.5f, 9.0f, 9.0f};
  EXPECT_EQ(72u, NormalizeCurveParams(72, params));
  EXPECT_EQ(1.0f, params[0]);
  EXPECT_EQ(0.0f, params[2]);
  // One swing of the whole run: a smooth step.
  EXPECT_NEAR(0.5f, EvaluateCurve(72, params, 0.5f), 1e-6f);
  // A count that is not a number, or absurdly large, stays bounded.
  float nan_count[4] = {0.8f, std::nanf(""), 0, 0};
  NormalizeCurveParams(72, nan_count);
  EXPECT_TRUE(std::isfinite(EvaluateCurve(72, nan_count, 0.4f)));
  float huge_count[4] = {0.8f, 1e30f, 0, 0};
  NormalizeCurveParams(72, huge_count);
  EXPECT_TRUE(std::isfinite(EvaluateCurve(72, huge_count, 0.4f)));
}

TEST(EasingTest, SpringDecayIsClampedIntoRange) {
  // The count stays at 12 so that only the decay is out of range; it is held within 0.01 and 1.
  float above[4] = {1.5f, 12.0f, 0, 0};
  NormalizeCurveParams(71, above);
  EXPECT_EQ(1.0f, above[0]);
  float below[4] = {-2.0f, 12.0f, 0, 0};
  NormalizeCurveParams(71, below);
  EXPECT_EQ(0.01f, below[0]);
}

TEST(EasingTest, TunedElasticNormalisation) {
  // The first slot is raised to 1, and the 1.0 in the other three is replaced by 0.4, 0.5 and 0.1.
  float params[4] = {0.5f, 1.0f, 1.0f, 1.0f};
  EXPECT_EQ(67u, NormalizeCurveParams(67, params));
  EXPECT_EQ(1.0f, params[0]);
  EXPECT_EQ(0.4f, params[1]);
  EXPECT_EQ(0.5f, params[2]);
  EXPECT_EQ(0.1f, params[3]);
  // This set passes unchanged. Its last value, 0.505, shows that the 0.1 above is a replacement
  // and not an upper bound.
  float kept[4] = {3.0f, 0.2f, 0.3f, 0.505f};
  NormalizeCurveParams(67, kept);
  EXPECT_EQ(3.0f, kept[0]);
  EXPECT_EQ(0.505f, kept[3]);
}

TEST(EasingTest, BezierValidation) {
  float good[4] = {0.25f, 0.1f, 0.25f, 1.0f};
  EXPECT_EQ(kCurveBezier, NormalizeCurveParams(kCurveBezier, good));
  EXPECT_EQ(0.25f, good[0]);
  // No real root at the start: stored as linear with four zero parameters.
  float bad[4] = {0.1f, 0.0f, 0.9f, 1.0f};
  // The returned code differs from the one passed in, so a caller must store the returned one
  // together with the parameters.
  EXPECT_EQ(kCurveLinear, NormalizeCurveParams(kCurveBezier, bad));
  for (float v : bad) EXPECT_EQ(0.0f, v);
  // Zero coefficients (the defaults) are linear.
  float zeros[4] = {0, 0, 0, 0};
  // Zeros keep the Bezier code, unlike the refused set above, and it is the evaluation that gives
  // t.
  EXPECT_EQ(kCurveBezier, NormalizeCurveParams(kCurveBezier, zeros));
  EXPECT_NEAR(0.3f, EvaluateCurve(kCurveBezier, zeros, 0.3f), 1e-6f);
  EXPECT_NEAR(0.3f, EvaluateCurve(kCurveBezier, nullptr, 0.3f), 1e-6f);
}

struct BezierCase {
  const char* name;
  float p[4];
};

TEST(EasingTest, BezierWhoseXEqualsItsYIsLinear) {
  // With (p0, p1) = (p2, p3) the curve's y equals its x, so the value is t
  // whichever way the parameter is solved.
  const BezierCase cases[] = {
      {"one real root", {0.25f, 0.25f, 0.4f, 0.4f}},
      {"three real roots (smoothstep)", {0.0f, 0.0f, 1.0f, 1.0f}},
      {"no cubic term", {0.0f, 0.0f, 1.0f / 3, 1.0f / 3}},
  };
  for (const BezierCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Normalising writes to its argument and the table is const, so it works on a copy.
    float p[4] = {c.p[0], c.p[1], c.p[2], c.p[3]};
    ASSERT_EQ(kCurveBezier, NormalizeCurveParams(kCurveBezier, p));
    for (float t = 0.05f; t < 1.0f; t += 0.05f) {
      EXPECT_NEAR(t, EvaluateCurve(kCurveBezier, p, t), 2e-5f) << t;
    }
  }
}

TEST(EasingTest, CurveUndefinedAtTGivesT) {
  // A negative power base has no real power: the value falls back to t.
  const float params[2] = {-1.0f, 1.5f};
  // Compared exactly, because the fallback hands back t itself and not a computed value.
  EXPECT_EQ(0.4f, EvaluateCurve(55, params, 0.4f));
}

TEST(EasingTest, ParameterLayouts) {
  struct LayoutCase {
    uint32_t code, allocated, count;
  };
  // Allocated is the room a timer must provide, count the number of values that have defaults.
  // Code 71 needs four slots for two defaults, as normalising a spring stores derived values
  // behind them.
  const LayoutCase cases[] = {{0, 0, 0},  {5, 4, 4},  {49, 4, 4}, {54, 4, 4}, {55, 2, 2},
                              {62, 2, 2}, {63, 4, 2}, {67, 4, 4}, {71, 4, 2}, {75, 1, 1},
                              {78, 1, 1}, {79, 0, 0}, {21, 0, 0}};
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "code " << c.code);
    const CurveParamLayout layout = GetCurveParamLayout(c.code);
    EXPECT_EQ(c.allocated, layout.allocated);
    EXPECT_EQ(c.count, layout.count);
    // The defaults pointer is null exactly when there is nothing to copy, which DefaultParams
    // relies on.
    EXPECT_EQ(c.count != 0, layout.defaults != nullptr);
  }
}

}  // namespace
}  // namespace qel
