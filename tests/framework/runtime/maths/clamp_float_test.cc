/*
 * Runs ClampFloat over a table of limits and values, including NaN and limits in the wrong order.
 */
#include "framework/runtime/maths/clamp_float.h"

#include <gtest/gtest.h>

#include <limits>

namespace qel {
namespace {

TEST(ClampFloatTest, Table) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    float minimum, value, maximum, expected;
  };
  // With crossed limits the maximum wins: 5 between 4 and 2 gives 2, not 4. NaN has to give a real
  // limit, since the exact comparison below would fail on any NaN result.
  const Case kCases[] = {
      {"above the maximum", 0.0f, 5.0f, 1.0f, 1.0f},
      {"below the minimum", 0.0f, -5.0f, 1.0f, 0.0f},
      {"inside", 0.0f, 0.25f, 1.0f, 0.25f},
      {"on the edges", -2.0f, -2.0f, 3.0f, -2.0f},
      {"NaN gives the minimum", -1.0f, kNaN, 1.0f, -1.0f},
      {"crossed limits answer the maximum", 4.0f, 5.0f, 2.0f, 2.0f},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.expected, ClampFloat(c.minimum, c.value, c.maximum));
  }
}

}  // namespace
}  // namespace qel
