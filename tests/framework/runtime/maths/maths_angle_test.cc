/*
 * Checks angle interpolation, in radians, for single values and per vector component, and the
 * signed angle between two 2D vectors. The cases concentrate on the jump at pi, where the shorter
 * way and the sign are easiest to get wrong.
 */
#include "framework/runtime/maths/maths_angle.h"

#include <gtest/gtest.h>

#include <numbers>

namespace qel {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

struct LerpCase {
  const char* name;
  float a, b, t, expected;
};

TEST(MathsAngleTest, LerpAngleFollowsTheShorterArc) {
  // From 3 to -3 the shorter way crosses pi and is 2 pi - 6, about 0.2832, long; a quarter of it
  // added to 3 gives 3.0708. A difference of exactly pi counts as -pi, so halfway is -pi / 2.
  const LerpCase cases[] = {
      {"across pi, forwards", 3.0f, -3.0f, 0.25f, 3.0707963f},
      {"across pi, backwards", -3.0f, 3.0f, 0.25f, -3.0707963f},
      {"opposite angles go the negative way", 0.0f, kPi, 0.5f, -kPi / 2},
      {"extrapolation", 0.2f, 0.4f, 2.0f, 0.6f},
      {"t = 0 folds a", 3 * kPi / 2, 0.0f, 0.0f, -kPi / 2},
      {"t = 1 gives b", 0.5f, 2.0f, 1.0f, 2.0f},
  };
  for (const LerpCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(c.expected, LerpAngle(c.a, c.b, c.t), 1e-5f);
  }
}

TEST(MathsAngleTest, VectorFormsWorkPerComponent) {
  const Vector2 v2 = LerpAngleVec2(Vector2(0, 3), Vector2(1, -3), Vector2(0.5f, 0.25f));
  EXPECT_NEAR(0.5f, v2.x, 1e-6f);
  // Each component has its own t: y goes a quarter of the way from 3 to -3, across pi.
  EXPECT_NEAR(3.0707963f, v2.y, 1e-5f);
  const Vector4 v3 = LerpAngleVec3(Vector4(0, 0, 0, 1), Vector4(1, 2, -1, 2), 0.5f);
  EXPECT_NEAR(1.0f, v3.y, 1e-6f);
  EXPECT_NEAR(-0.5f, v3.z, 1e-6f);
  // The three-component form sets w to 0, whatever w the inputs carry.
  EXPECT_EQ(0.0f, v3.w);
  const Vector4 v4 = LerpAngleVec4(Vector4(0, 0, 0, 1), Vector4(1, 2, -1, 2), Vector4(1, 1, 1, 0.5f));
  EXPECT_NEAR(1.5f, v4.w, 1e-6f);
}

TEST(MathsAngleTest, SignedAngle2D) {
  // Turning from +x towards +y is positive, and the lengths 2 and 5 do not matter.
  EXPECT_NEAR(kPi / 2, SignedAngle2D(Vector2(2, 0), Vector2(0, 5)), 1e-6f);
  EXPECT_NEAR(-kPi / 2, SignedAngle2D(Vector2(2, 0), Vector2(0, -5)), 1e-6f);
  // Opposite directions are not "above 0": negative.
  EXPECT_NEAR(-kPi, SignedAngle2D(Vector2(1, 0), Vector2(-1, 0)), 1e-6f);
  // A zero vector has no direction.
  EXPECT_EQ(0.0f, SignedAngle2D(Vector2(0, 0), Vector2(1, 0)));
  EXPECT_EQ(0.0f, SignedAngle2D(Vector2(1, 0), Vector2(0, 0)));
}

}  // namespace
}  // namespace qel
