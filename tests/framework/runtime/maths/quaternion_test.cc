/*
 * Checks quaternions, stored as x, y, z, w, through the matrices, axis-angle pairs and Euler
 * angles they convert to and from. Matrices act as the reference for rotation direction and for
 * the order of a product. Since q and -q are the same rotation, the round trip aligns signs before
 * comparing. Zero, overlong and nearly equal quaternions must give finite, defined results.
 */
#include "framework/runtime/maths/quaternion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "tests/framework/runtime/maths/maths_expect.h"

namespace qel {
namespace {

using testing::ExpectMatrixNear;
using testing::ExpectQuaternionNear;
using testing::ExpectVectorNear;

constexpr float kPi = std::numbers::pi_v<float>;
// Both the sine and the cosine of 45 degrees. A quaternion holds half the angle, so (0, 0, kSin45,
// kSin45) turns by 90 degrees about z.
const float kSin45 = std::sin(kPi / 4);

TEST(QuaternionTest, ToMatrixRotatesRightHanded) {
  const Matrix4 m = Quaternion::ToMatrix(Quaternion(0, 0, kSin45, kSin45));
  ExpectVectorNear(Vector4(0, 1, 0, 0), m * Vector4(1, 0, 0, 0));
  // Any non-zero length gives the same rotation.
  ExpectMatrixNear(m, Quaternion::ToMatrix(Quaternion(0, 0, 1, 1)));
  ExpectMatrixNear(Matrix4::Identity(), Quaternion::ToMatrix(Quaternion(0, 0, 0, 2)));
  EXPECT_EQ(Matrix4::Identity(), Quaternion::ToMatrix(Quaternion(0, 0, 0, 0)));
  Matrix4 out;
  Matrix4::FromQuaternion(out, Quaternion(0, 0, 1, 1));
  EXPECT_EQ(Quaternion::ToMatrix(Quaternion(0, 0, 1, 1)), out);
}

TEST(QuaternionTest, FromMatrixRoundTrip) {
  // The trace of a rotation matrix is 4w^2 - 1: w = 0.374 gives about -0.44. The last three
  // samples have x, y and z in turn as the largest component, so each needs its own branch.
  const Quaternion samples[] = {
      {0, 0, 0, 1},
      {0.5f, 0.5f, 0.5f, 0.5f},
      {0.1f, 0.2f, 0.3f, 0.927362f},
      // Negative traces exercise each diagonal branch.
      {0.9f, 0.1f, -0.2f, 0.3741657f},
      {0.1f, -0.95f, 0.2f, 0.2179449f},
      {-0.2f, 0.1f, 0.96f, 0.1685230f},
  };
  for (const Quaternion& q : samples) {
    SCOPED_TRACE(::testing::Message() << q.x << "," << q.y << "," << q.z << "," << q.w);
    Quaternion out;
    Quaternion& returned = Quaternion::FromMatrix(out, Quaternion::ToMatrix(q));
    EXPECT_EQ(&out, &returned);
    // The same rotation: q or -q.
    const float sign = Dot(out, q) < 0.0f ? -1.0f : 1.0f;
    ExpectQuaternionNear(q, Quaternion(out.x * sign, out.y * sign, out.z * sign, out.w * sign),
                         1e-4f);
    EXPECT_EQ(out, Quaternion::FromMatrix(Quaternion::ToMatrix(q)));
  }
  Quaternion zero;
  Quaternion::FromMatrix(zero, Matrix4());
  // The trace of 0 does not count as positive, so the value lands in x rather than w: sqrt(1 + 0 -
  // 0 - 0) / 2 = 0.5.
  EXPECT_EQ(Quaternion(0.5f, 0, 0, 0), zero);
}

TEST(QuaternionTest, ToAxisAngle) {
  Vector4 axis;
  float angle = -1.0f;
  Quaternion::ToAxisAngle(Quaternion(0, 0, 0, 1), axis, angle);
  ExpectVectorNear(Vector4(0, 0, 1, 0), axis, 0.0f);
  EXPECT_EQ(0.0f, angle);

  Quaternion::ToAxisAngle(Quaternion(0, kSin45, 0, kSin45), axis, angle);
  EXPECT_NEAR(kPi / 2, angle, 1e-5f);
  EXPECT_NEAR(1.0f, axis.y, 1e-6f);
  // A w beyond 1 (a quaternion a hair too long) is clamped, not NaN.
  Quaternion::ToAxisAngle(Quaternion(1e-4f, 0, 0, 1.0001f), axis, angle);
  EXPECT_EQ(0.0f, angle);
}

TEST(QuaternionTest, InverseAndMultiply) {
  const Quaternion a(0.1f, 0.2f, 0.3f, 0.9f);
  const Quaternion b(-0.4f, 0.5f, 0.25f, 0.6f);
  ExpectQuaternionNear(Quaternion(-0.4f, 0.425f, 0.535f, 0.405f), Quaternion::Multiply(a, b));
  // The squared length of a is 0.95, not 1, so the conjugate alone would give w = 0.95; the
  // inverse has to divide by the squared length.
  ExpectQuaternionNear(Quaternion(0, 0, 0, 1), a * Quaternion::Inverse(a));
  // The rotation b acts first.
  const Quaternion rz(0, 0, kSin45, kSin45), rx(kSin45, 0, 0, kSin45);
  ExpectMatrixNear(Quaternion::ToMatrix(rz) * Quaternion::ToMatrix(rx),
                   Quaternion::ToMatrix(rz * rx));
  // The zero quaternion has no inverse: identity, not infinities.
  EXPECT_EQ(Quaternion::Identity(), Quaternion::Inverse(Quaternion(0, 0, 0, 0)));
}

TEST(QuaternionTest, SlerpTakesTheShorterArc) {
  const Quaternion a(0, 0, 0, 1);
  // This is the negated form of a 90 degree turn about z, with a negative dot product with a.
  // Halfway along the shorter arc is 45 degrees, so z is sin(22.5) = 0.38268 and w is cos(22.5) =
  // 0.92388.
  const Quaternion far_b(0, 0, -0.70710678f, -0.70710678f);
  ExpectQuaternionNear(Quaternion(0, 0, 0.38268f, 0.92388f),
                       Quaternion::Slerp(a, far_b, 0.5f, 0.0001f));
  // At t = 1 the result is far_b with its own signs, not the negated form used for the shorter
  // arc.
  EXPECT_EQ(far_b, Quaternion::Slerp(a, far_b, 1.0f, 0.0001f));
  EXPECT_EQ(a, Quaternion::Slerp(a, far_b, 0.0f, 0.0001f));
  // Closer than epsilon: a.
  const Quaternion near_a(0, 0, 1e-5f, 1);
  EXPECT_EQ(a, Quaternion::Slerp(a, near_a, 0.5f, 0.0001f));
  // Equal quaternions with no epsilon have no arc: a, not NaN.
  EXPECT_EQ(a, Quaternion::Slerp(a, a, 0.5f, 0.0f));
}

TEST(QuaternionTest, FromEulerUsesThePolynomialSineAndCosine) {
  // About one axis the quaternion is (sin(a/2) on that axis, cos(a/2)).
  const float a = 1.3f;
  ExpectQuaternionNear(Quaternion(std::sin(a / 2), 0, 0, std::cos(a / 2)),
                       Quaternion::FromEulerXYZ(Vector4(a, 0, 0, 7)), 1e-6f);
  ExpectQuaternionNear(Quaternion(0, std::sin(a / 2), 0, std::cos(a / 2)),
                       Quaternion::FromEulerYXZ(Vector4(0, a, 0, 0)), 1e-6f);
  ExpectQuaternionNear(Quaternion(0, 0, std::sin(a / 2), std::cos(a / 2)),
                       Quaternion::FromEulerZYX(Vector4(0, 0, a, 0)), 1e-6f);
}

}  // namespace
}  // namespace qel
