/*
 * Checks the vector helpers used by effects: packing to half floats, spline points, quaternions, a
 * table of rotations, line and sphere intersection, and axis rotations. Many cases sit on edges
 * such as empty lists, zero vectors and values too large or too small for the format. The
 * functions take plain values and share no state, so the tests can run in any order. FromHalf
 * undoes the packing, which lets the rotation table be checked as ordinary floats.
 */
#include "framework/effects/params/objects/effect_vectors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace qel {
namespace {

// Splits a half into a sign bit, 5 exponent bits with a bias of 15 and 10 fraction bits: 0x3800
// has exponent 14 and fraction 0, giving 0.5. Exponent 0 has no implied leading 1. Infinity and
// NaN get no special handling, which is enough for the components of unit quaternions.
float FromHalf(uint16_t h) {
  const uint32_t e = (h >> 10) & 0x1F;
  const float m = static_cast<float>(h & 0x3FF) / 1024.0f;
  const float v = e == 0 ? m * std::ldexp(1.0f, -14) : (1.0f + m) * std::ldexp(1.0f, static_cast<int>(e) - 15);
  return (h & 0x8000) != 0 ? -v : v;
}

TEST(EffectVectorsTest, PackHalfTruncates) {
  struct Case {
    float value;
    uint16_t half;
  };
  // Halves just above 1 are 1/1024 apart, about 0.00098. 1.0009 lies nearer to the next one, so
  // 0x3C00 shows that the fraction is cut and not rounded. Tiny values become plain zero and lose
  // their sign.
  const Case kCases[] = {{1.0f, 0x3C00},     {-2.0f, 0xC000},   {0.5f, 0x3800},  {0.0f, 0},
                         {-0.0f, 0},         {1.0009f, 0x3C00}, {1e-6f, 0},      {-1e-6f, 0},
                         {65536.0f, 0x7C00}, {1e30f, 0x7C00}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.value);
    const uint16_t h = PackHalf(c.value);
    // From 65536 up the fraction bits are left open, so the table's value is not compared, just
    // the exponent.
    if (c.value >= 65536.0f) {
      EXPECT_EQ(31, (h >> 10) & 0x1F) << "the exponent saturates";
    } else {
      EXPECT_EQ(c.half, h);
    }
  }
  const Half4 four = PackHalf4(Vector4(1, -2, 0.5f, 0));
  EXPECT_EQ(0x3C00, four.x);
  EXPECT_EQ(0xC000, four.y);
  EXPECT_EQ(0x3800, four.z);
  EXPECT_EQ(0, four.w);
}

TEST(EffectVectorsTest, CatmullRomEndsAndDegenerateLists) {
  const Vector4 p[4] = {{0, 0, 0, 0}, {1, 2, 3, 4}, {2, 0, 1, 1}, {5, 5, 5, 5}};
  EXPECT_EQ(p[0], CatmullRomPoint(p, 4, 0.0f));
  EXPECT_EQ(p[3], CatmullRomPoint(p, 4, 1.0f));
  // Four points make three spans, so t = 1/3 is the joint after the first span, where the curve
  // passes through its second point.
  EXPECT_EQ(p[1], CatmullRomPoint(p, 4, 1.0f / 3));
  // With one point there is no span to follow, so t has no effect. With no points, as below, the
  // answer is the zero vector.
  for (float t : {0.0f, 0.4f, 1.0f}) EXPECT_EQ(p[1], CatmullRomPoint(p + 1, 1, t));
  EXPECT_EQ(Vector4(), CatmullRomPoint(p, 0, 0.5f));
}

TEST(EffectVectorsTest, QuaternionHelpers) {
  // The axis is scaled by the sine of half the angle, here 1, so its length of 2 stays in the
  // result. Callers who want a unit quaternion must pass a unit axis. The w of 7 is ignored.
  const Vector4 q = QuatFromAxisAngle(Vector4(0, 0, 2, 7), 3.14159265f);
  EXPECT_NEAR(0.0f, q.x, 1e-6);
  EXPECT_NEAR(2.0f, q.z, 1e-6) << "the axis is not normalised";
  EXPECT_NEAR(0.0f, q.w, 1e-6);
  EXPECT_EQ(Vector4(0, 0, 0, 1), QuatIdentity());
  const Vector4 n = Normalize4(Vector4(0, 3, 0, 4));
  EXPECT_NEAR(0.6f, n.y, 1e-6);
  EXPECT_NEAR(0.8f, n.w, 1e-6);
  EXPECT_EQ(Vector4(), Normalize4(Vector4()));
}

TEST(EffectVectorsTest, TheRotationTableHoldsUnitQuaternions) {
  Array<Half4> table;
  ASSERT_TRUE(BuildRotationTable(&table));
  ASSERT_EQ(128, table.Count());
  for (const Half4& h : table) {
    const float x = FromHalf(h.x), y = FromHalf(h.y), z = FromHalf(h.z), w = FromHalf(h.w);
    // The tolerance is wide because packing cuts each component down to a 10-bit fraction, so the
    // length comes back slightly off 1.
    EXPECT_NEAR(1.0f, std::sqrt(x * x + y * y + z * z + w * w), 5e-3);
  }
  EXPECT_NE(table[0].w, table[127].w) << "the quaternions turn along the table";
}

TEST(EffectVectorsTest, IntersectLineSphere) {
  struct Case {
    const char* name;
    Vector4 o, d;
    int32_t hit;
    Vector4 point;
  };
  // The direction need not have unit length, and the whole line counts, not just the part ahead of
  // its origin. From z = -5 heading towards -z, the sphere lies behind, yet the answer is z = 1,
  // the first point met in the line's direction. A miss gives the line's nearest point to the
  // centre, and a zero direction gives the origin.
  const Case kCases[] = {
      {"through the centre", {0, 0, 5, 0}, {0, 0, -2, 0}, 1, {0, 0, 1, 0}},
      {"missing: the nearest point", {3, 0, 5, 0}, {0, 0, -2, 0}, 0, {3, 0, 0, 0}},
      {"behind the origin still counts", {0, 0, -5, 0}, {0, 0, -1, 0}, 1, {0, 0, 1, 0}},
      {"tangent", {1, 0, 5, 0}, {0, 0, -1, 0}, 1, {1, 0, 0, 0}},
      {"no direction", {0, 0, 5, 0}, {0, 0, 0, 0}, 0, {0, 0, 5, 0}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Starts at a value that no case expects, so a point that was left unwritten would fail.
    Vector4 point(9, 9, 9, 9);
    EXPECT_EQ(c.hit, IntersectLineSphere(Vector4(), 1.0f, c.o, c.d, &point));
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(c.point[i], point[i], 1e-5) << i;
    EXPECT_FALSE(std::isnan(point.x));
  }
}

TEST(EffectVectorsTest, CrossAndAxisRotation) {
  EXPECT_EQ(Vector4(0, 0, 1, 0), Cross3(Vector4(1, 0, 0, 5), Vector4(0, 1, 0, 5)));
  // A quarter turn about Z. Since the product below has the vector on the left, (1, 0, 0) must
  // turn into (0, 1, 0), and the opposite layout would give (0, -1, 0).
  const Matrix4 m = RotationFromAxisAngle(1.5707964f, Vector4(0, 0, 1, 0));
  // A row vector p times M: sum of p[r] times row r.
  const float p[4] = {1, 0, 0, 1};
  float turned[4] = {};
  for (int k = 0; k < 4; ++k) {
    for (int r = 0; r < 4; ++r) turned[k] += p[r] * m.At(r, k);
  }
  EXPECT_NEAR(0.0f, turned[0], 1e-6);
  EXPECT_NEAR(1.0f, turned[1], 1e-6);
  EXPECT_NEAR(0.0f, turned[2], 1e-6);
  EXPECT_EQ(1.0f, turned[3]);
}

}  // namespace
}  // namespace qel
