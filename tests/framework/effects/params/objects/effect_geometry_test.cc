/*
 * Checks the maths that turns effect parameters into matrices, light vectors, angles and curve
 * coefficients. Most inputs go in through SetClamped on declared values, so the tests cover the
 * path from a stored parameter to the result. Wave members have to be declared by
 * DeclareWaveInstanceValues before they are set or read. Results that pass through trigonometry
 * are compared with a small tolerance, while copied or simple values are compared exactly.
 */
#include "framework/effects/params/objects/effect_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "framework/effects/params/psets/groups/point_light_sphere_group.h"
#include "framework/runtime/maths/maths_angle.h"

namespace qel {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Checks lane by lane so that a failure names the lane that is off. A tolerance of 0 asks for
// equal values, though 0 and -0 still match.
void ExpectVector(const Vector4& expected, const Vector4& actual, float tolerance = 1e-6f) {
  EXPECT_NEAR(expected.x, actual.x, tolerance);
  EXPECT_NEAR(expected.y, actual.y, tolerance);
  EXPECT_NEAR(expected.z, actual.z, tolerance);
  EXPECT_NEAR(expected.w, actual.w, tolerance);
}

TEST(EffectGeometryTest, ModelMatrixWithoutRotationIsTheTranslation) {
  WaveInstanceMembers members;
  DeclareWaveInstanceValues(&members, nullptr);
  // The w of 7 is there to be ignored: a model matrix needs 1 in the last lane of its translation
  // column, as the expected matrix below has.
  members.translation.SetClamped(Vector4(1, 2, 3, 7));
  const Matrix4 m = WaveInstanceModelMatrix(members);
  Matrix4 expected = Matrix4::Identity();
  expected.SetColumn(3, Vector4(1, 2, 3, 1));
  EXPECT_EQ(expected, m);
}

TEST(EffectGeometryTest, ModelMatrixRotatesAboutTheInstanceOriginThenMoves) {
  WaveInstanceMembers members;
  DeclareWaveInstanceValues(&members, nullptr);
  members.translation.SetClamped(Vector4(4, 5, 6, 0));
  // A quarter turn about Z: the half angle is 45 degrees, whose sine and cosine are both
  // 0.7071068. The X axis therefore lands on +Y and the Y axis on -X.
  members.rotation.SetClamped(Quaternion(0, 0, 0.7071068f, 0.7071068f));
  const Matrix4 m = WaveInstanceModelMatrix(members);
  ExpectVector(Vector4(0, 1, 0, 0), m.Column(0));
  ExpectVector(Vector4(-1, 0, 0, 0), m.Column(1));
  ExpectVector(Vector4(0, 0, 1, 0), m.Column(2));
  // The translation comes out unturned, which shows that the rotation is applied first. In the
  // other order (4, 5, 6) would have become (-5, 4, 6).
  ExpectVector(Vector4(4, 5, 6, 1), m.Column(3));
  // A zero rotation is no rotation.
  members.rotation.SetClamped(Quaternion(0, 0, 0, 0));
  ExpectVector(Vector4(1, 0, 0, 0), WaveInstanceModelMatrix(members).Column(0));
}

// Column 0 of the pack is the light's position and column 1 its attenuation; the other two stay
// zero. Theta is measured from +Y and phi from +Z towards +X, so the position is distance * (sin
// theta * sin phi, cos theta, sin theta * cos phi). The w of the attenuation is dropped, and when
// x, y and z are all zero (1, 0, 0) takes their place.
TEST(EffectGeometryTest, PackLight) {
  struct Case {
    const char* name;
    Vector2 theta_phi;
    float distance;
    Vector4 attn;
    Vector4 position, attenuation;
  };
  const Case cases[] = {
      {"theta 0 is straight up, whatever phi", Vector2(0, 1.2f), 3, Vector4(1, 0, 0, 0),
       Vector4(0, 3, 0, 1), Vector4(1, 0, 0, 0)},
      {"phi 0 is towards +Z", Vector2(kPi / 2, 0), 2, Vector4(0, 0, 2, 7), Vector4(0, 0, 2, 1),
       Vector4(0, 0, 2, 0)},
      {"phi pi/2 is towards +X", Vector2(kPi / 2, kPi / 2), 2, Vector4(0.5f, 0.25f, 0, 0),
       Vector4(2, 0, 0, 1), Vector4(0.5f, 0.25f, 0, 0)},
      {"no attenuation falls back to the default", Vector2(0, 0), 1, Vector4(0, 0, 0, 5),
       Vector4(0, 1, 0, 1), Vector4(1, 0, 0, 0)},
      {"negative zeros count as zero", Vector2(0, 0), 1, Vector4(-0.0f, 0, -0.0f, 0),
       Vector4(0, 1, 0, 1), Vector4(1, 0, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PointLightSphereValues light(false);
    light.theta_phi.SetClamped(c.theta_phi);
    light.distance.SetClamped(c.distance);
    light.attn.SetClamped(c.attn);
    const Matrix4 pack = light.PackLight();
    ExpectVector(c.position, pack.Column(0));
    // No tolerance here: attenuation is passed through or replaced by the default, never computed
    // with.
    ExpectVector(c.attenuation, pack.Column(1), 0.0f);
    ExpectVector(Vector4(), pack.Column(2), 0.0f);
    ExpectVector(Vector4(), pack.Column(3), 0.0f);
  }
}

// Positive angles follow the right-hand rule: about Y, +X goes to -Z and +Z to +X; about X, +Y
// goes to +Z and +Z to -Y. The lane along the axis and w come through unchanged, as the 2 and the
// 5 in the last case show.
TEST(EffectGeometryTest, Rotations) {
  ExpectVector(Vector4(0, 0, -1, 1), RotateAboutY(Vector4(1, 0, 0, 1), kPi / 2));
  ExpectVector(Vector4(1, 0, 0, 0), RotateAboutY(Vector4(0, 0, 1, 0), kPi / 2));
  ExpectVector(Vector4(0, 0, 1, 0), RotateAboutX(Vector4(0, 1, 0, 0), kPi / 2));
  ExpectVector(Vector4(2, -1, 0, 5), RotateAboutX(Vector4(2, 0, 1, 5), kPi / 2));
}

TEST(EffectGeometryTest, SignedAngle2D) {
  struct Case {
    const char* name;
    Vector2 from, to;
    float expected;
  };
  // Anticlockwise is positive. An exact half turn could carry either sign, so the case fixes it as
  // -pi. A zero vector has no direction, and the answer is then 0 and not NaN. Lengths do not
  // matter, as 2 against 5 shows.
  const Case cases[] = {
      {"anticlockwise", Vector2(1, 0), Vector2(0, 1), kPi / 2},
      {"clockwise", Vector2(0, 1), Vector2(1, 0), -kPi / 2},
      {"opposite is negative", Vector2(1, 0), Vector2(-1, 0), -kPi},
      {"same direction", Vector2(2, 0), Vector2(5, 0), 0.0f},
      {"zero from", Vector2(0, 0), Vector2(1, 0), 0.0f},
      {"zero to", Vector2(1, 0), Vector2(0, 0), 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(c.expected, SignedAngle2D(c.from, c.to), 1e-6f);
  }
}

// A curve holds the start value, end value, start tangent and end tangent in x, y, z and w. The
// factor blends it towards (0, 1, 0, 0), and the result is turned into cubic coefficients, highest
// power first.
TEST(EffectGeometryTest, CrossSectionBlendsAndGivesHermiteCoefficients) {
  WaveInstanceMembers members;
  DeclareWaveInstanceValues(&members, nullptr);
  const Vector4 curve = members.cross_section.Value();
  const WaveCrossSection unblended = CrossSectionCoefficients(members, 0.0f);
  EXPECT_EQ(curve, unblended.curve);
  const WaveCrossSection flat = CrossSectionCoefficients(members, 1.0f);
  EXPECT_EQ(Vector4(0, 1, 0, 0), flat.curve);
  // The straight line from 0 to 1 with flat ends is smoothstep.
  ExpectVector(Vector4(-2, 3, 0, 0), flat.coefficients, 0.0f);
  // The factor is not clamped.
  const WaveCrossSection over = CrossSectionCoefficients(members, 2.0f);
  // At factor 2 the blend runs past the flat curve by as much as the original lay before it, which
  // a clamp to 1 would hide.
  ExpectVector(curve + (Vector4(0, 1, 0, 0) - curve) * 2.0f, over.curve);
  // Horner's rule on the coefficients meets the curve's ends and tangents.
  const Vector4 k = unblended.coefficients;
  // The cubic and its derivative, evaluated from the coefficients alone. At t = 0 and t = 1 they
  // must give back the four numbers that the curve was made from.
  auto h = [&](float t) { return ((k.x * t + k.y) * t + k.z) * t + k.w; };
  auto dh = [&](float t) { return (3 * k.x * t + 2 * k.y) * t + k.z; };
  EXPECT_NEAR(curve.x, h(0), 1e-6f);
  EXPECT_NEAR(curve.y, h(1), 1e-6f);
  EXPECT_NEAR(curve.z, dh(0), 1e-6f);
  EXPECT_NEAR(curve.w, dh(1), 1e-6f);
}

// The w of the scale is ignored and the last diagonal entry is 1, so points keep their w: here a w
// of 9, and below a w of 0, make no difference.
TEST(EffectGeometryTest, FromScale) {
  const Matrix4 m = Matrix4::FromScale(Vector4(2, 2, 2, 9));
  Matrix4 expected;
  expected.m[0] = expected.m[5] = expected.m[10] = 2.0f;
  expected.m[15] = 1.0f;
  EXPECT_EQ(expected, m);
  ExpectVector(Vector4(2, 4, 6, 1), Matrix4::FromScale(Vector4(1, 2, 3, 0)) * Vector4(2, 2, 2, 1));
}

}  // namespace
}  // namespace qel
