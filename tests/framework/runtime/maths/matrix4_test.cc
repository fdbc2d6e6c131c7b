/*
 * Checks the 4x4 float matrix against hand-worked values, against products that must come out as
 * identity, and against the quaternion conversions. Plane rotations built by hand give an
 * independent reference for the direction of rotation and the order of Euler products. Results of
 * trigonometry or division are mostly compared within a tolerance, while copied, zeroed or
 * strictly rounded values must match exactly.
 */
#include "framework/runtime/maths/matrix4.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <numbers>

#include "framework/runtime/maths/quaternion.h"
#include "tests/framework/runtime/maths/maths_expect.h"

namespace qel {
namespace {

using testing::ExpectMatrixNear;
using testing::ExpectVectorNear;

constexpr float kPi = std::numbers::pi_v<float>;

// The right-handed rotation in the plane of axes i and j (i towards j).
Matrix4 PlaneRotation(int i, int j, float a) {
  // Column i becomes cos on axis i and sin on axis j, so axis i turns towards axis j: with (0, 1)
  // and a = pi/2, x goes to y.
  Matrix4 m = Matrix4::Identity();
  m.At(i, i) = std::cos(a);
  m.At(i, j) = -std::sin(a);
  m.At(j, i) = std::sin(a);
  m.At(j, j) = std::cos(a);
  return m;
}
Matrix4 Rx(float a) { return PlaneRotation(1, 2, a); }
// The pair is (2, 0), not (0, 2): a right-handed turn about y takes z towards x, and swapping the
// pair would negate the angle.
Matrix4 Ry(float a) { return PlaneRotation(2, 0, a); }
Matrix4 Rz(float a) { return PlaneRotation(0, 1, a); }

TEST(Matrix4Test, LayoutIsColumnMajorAndProductAppliesRightFirst) {
  Matrix4 translate = Matrix4::Identity();
  translate.SetColumn(3, Vector4(10, 0, 0, 1));
  EXPECT_EQ(10.0f, translate.m[12]);
  EXPECT_EQ(10.0f, translate.At(0, 3));
  // Rotate first, then translate: (1, 0, 0) -> (0, 1, 0) -> (10, 1, 0).
  const Matrix4 m = translate * Rz(kPi / 2);
  ExpectVectorNear(Vector4(10, 1, 0, 1), m * Vector4(1, 0, 0, 1));
  ExpectVectorNear(Vector4(1, 0, 0, 0), Rz(kPi / 2) * Vector4(0, -1, 0, 0));
}

TEST(Matrix4Test, FrustumAndOrthoOfWorkedArguments) {
  // With left 1, right 3, bottom 2, top 5, near 7 and far 11 the terms are 14/2 = 7, 14/3 = 4.667,
  // 4/2 = 2, 7/3 = 2.333, -18/4 = -4.5 and -154/4 = -38.5.
  ExpectMatrixNear(Matrix4::FromColumns(Vector4(7, 0, 0, 0), Vector4(0, 4.6666665f, 0, 0),
                                        Vector4(2, 2.3333333f, -4.5f, -1),
                                        Vector4(0, 0, -38.5f, 0)),
                   Matrix4::Frustum(1, 3, 2, 5, 7, 11));
  ExpectMatrixNear(Matrix4::FromColumns(Vector4(1, 0, 0, 0), Vector4(0, 0.6666667f, 0, 0),
                                        Vector4(0, 0, -0.5f, 0),
                                        Vector4(-2, -2.3333333f, -4.5f, 1)),
                   Matrix4::Ortho(1, 3, 2, 5, 7, 11));
}

TEST(Matrix4Test, ProjectionsOfEmptyExtentsStayFinite) {
  for (const Matrix4& m : {Matrix4::Frustum(1, 1, 2, 2, 3, 3), Matrix4::Ortho(1, 1, 2, 2, 3, 3)}) {
    for (float e : m.m) EXPECT_TRUE(std::isfinite(e));
  }
  // The extents that are not empty keep their terms.
  EXPECT_EQ(1.0f, Matrix4::Ortho(1, 3, 2, 2, 7, 11).m[0]);
  EXPECT_EQ(0.0f, Matrix4::Ortho(1, 3, 2, 2, 7, 11).m[5]);
}

struct LookAtCase {
  const char* name;
  Vector4 eye, target, up;
  Vector4 x, y, z;
};

TEST(Matrix4Test, LookAtBuildsTheCameraFrame) {
  // The z axis points from the target back to the eye, x is up cross z, and y is z cross x. In the
  // oblique case eye - target is (-3, -4, -5) with length 7.0711, so z is (-0.424, -0.566,
  // -0.707). An up vector parallel to z gives no direction, so x and y are picked perpendicular to
  // z. With the eye on the target, up becomes y at its full length of 2.
  const LookAtCase cases[] = {
      {"straight down the z axis", {0, 0, 5, 1}, {0, 0, 0, 1}, {0, 1, 0, 0},
       {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}},
      {"oblique", {1, 2, 3, 1}, {4, 6, 8, 1}, {0, 1, 0, 0},
       {-0.85749f, 0, 0.5145f, 0}, {-0.29104f, 0.82462f, -0.48507f, 0},
       {-0.42426f, -0.56569f, -0.70711f, 0}},
      {"up parallel to the view line", {0, 5, 0, 1}, {0, 0, 0, 1}, {0, 1, 0, 0},
       {0, 0, 1, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}},
      {"eye on the target", {3, 3, 3, 1}, {3, 3, 3, 1}, {0, 2, 0, 0},
       {1, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}},
      {"zero up vector takes the parallel path", {0, 5, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 0},
       {0, 0, 1, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}},
  };
  for (const LookAtCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Matrix4 m = Matrix4::LookAt(c.eye, c.target, c.up, 0.9999f);
    ExpectVectorNear(c.x, m.Column(0), 1e-4f);
    ExpectVectorNear(c.y, m.Column(1), 1e-4f);
    ExpectVectorNear(c.z, m.Column(2), 1e-4f);
    ExpectVectorNear(c.eye, m.Column(3), 0.0f);
  }
}

TEST(Matrix4Test, LookAtWithNothingToBuildOnIsZeroNotNaN) {
  const Matrix4 m = Matrix4::LookAt(Vector4(1, 1, 1, 1), Vector4(1, 1, 1, 1), Vector4(), 0.9999f);
  // Only the three axis columns are checked. A NaN would fail, since it never equals 0.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(0.0f, m.m[i]) << i;
}

TEST(Matrix4Test, InverseRigidUndoesRotationAndTranslation) {
  Matrix4 m = Rx(0.3f) * Ry(-1.2f) * Rz(2.0f);
  m.SetColumn(3, Vector4(4, -5, 6, 1));
  ExpectMatrixNear(Matrix4::Identity(), Matrix4::InverseRigid(m) * m);
  // The bottom row of m is not read.
  Matrix4 dirty = m;
  dirty.m[3] = dirty.m[7] = dirty.m[11] = 9.0f;
  dirty.m[15] = 3.0f;
  ExpectMatrixNear(Matrix4::InverseRigid(m), Matrix4::InverseRigid(dirty), 0.0f);
}

TEST(Matrix4Test, InverseOfGeneralMatrix) {
  // The bottom row of a frustum is (0, 0, -1, 0), so this matrix is not rigid and InverseRigid
  // could not undo it.
  Matrix4 m = Matrix4::Frustum(-1, 2, -3, 1, 0.5f, 20) * Rz(0.7f);
  m.At(0, 3) = 2.0f;
  ExpectMatrixNear(Matrix4::Identity(), Matrix4::Inverse(m) * m, 1e-4f);
  ExpectMatrixNear(Matrix4::Identity(), m * Matrix4::Inverse(m), 1e-4f);
}

TEST(Matrix4Test, InverseOfSingularMatrixIsIdentity) {
  Matrix4 singular = Matrix4::Identity();
  // The zero on the diagonal makes the determinant 0. The identity that comes back looks the same
  // as a true inverse of identity, so callers cannot detect failure from the value alone.
  singular.At(2, 2) = 0.0f;
  EXPECT_EQ(Matrix4::Identity(), Matrix4::Inverse(singular));
  EXPECT_EQ(Matrix4::Identity(), Matrix4::Inverse(Matrix4()));
}

TEST(Matrix4Test, Transpose) {
  Matrix4 m;
  for (int i = 0; i < 16; ++i) m.m[i] = static_cast<float>(i);
  const Matrix4 t = Matrix4::Transpose(m);
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) EXPECT_EQ(m.At(row, col), t.At(col, row));
  }
}

struct EulerCase {
  const char* name;
  EulerOrder order;
};

TEST(Matrix4Test, EulerExtractionInvertsTheQuaternionConversion) {
  const EulerCase orders[] = {{"XYZ", EulerOrder::kXYZ}, {"YXZ", EulerOrder::kYXZ},
                              {"ZYX", EulerOrder::kZYX}};
  // Each set keeps the middle angle (y for XYZ and ZYX, x for YXZ) between -pi/2 and pi/2 and the
  // others between -pi and pi. Beyond that, different angles give the same matrix and the input
  // could not be recovered.
  const Vector4 angle_sets[] = {{0.3f, -0.7f, 1.1f, 0}, {-1.2f, 0.2f, -2.4f, 0},
                                {1.0f, 1.2f, 3.0f, 0}, {0, 0, 0, 0}};
  for (const EulerCase& c : orders) {
    for (const Vector4& angles : angle_sets) {
      SCOPED_TRACE(::testing::Message() << c.name << " " << angles.x << "," << angles.y << ","
                                        << angles.z);
      const Matrix4 m = Quaternion::ToMatrix(Quaternion::FromEulerAngles(angles, c.order));
      ExpectVectorNear(angles, Matrix4::ToEulerAngles(m, c.order), 1e-4f);
    }
  }
}

TEST(Matrix4Test, EulerOrdersNameTheProductFromTheLeft) {
  const Vector4 angles(0.3f, -0.7f, 1.1f, 0);
  const Matrix4 rx = Rx(angles.x), ry = Ry(angles.y), rz = Rz(angles.z);
  ExpectVectorNear(angles, Matrix4::ToEulerXYZ(rx * ry * rz));
  ExpectVectorNear(angles, Matrix4::ToEulerYXZ(ry * rx * rz));
  ExpectVectorNear(angles, Matrix4::ToEulerZYX(rz * ry * rx));
  ExpectMatrixNear(rx * ry * rz, Quaternion::ToMatrix(Quaternion::FromEulerXYZ(angles)));
  ExpectMatrixNear(ry * rx * rz, Quaternion::ToMatrix(Quaternion::FromEulerYXZ(angles)));
  ExpectMatrixNear(rz * ry * rx, Quaternion::ToMatrix(Quaternion::FromEulerZYX(angles)));
}

TEST(Matrix4Test, EulerGimbalCases) {
  // At y = pi/2 the x and z turns share one axis and only their sum is defined: 0.3 + 1.1 = 1.4
  // goes to x, and z is set to 0. At y = -pi/2 it is the difference, 0.3 - 1.1 = -0.8.
  const Matrix4 m = Rx(0.3f) * Ry(kPi / 2) * Rz(1.1f);
  ASSERT_EQ(1.0f, m.At(0, 2));
  ExpectVectorNear(Vector4(1.4f, kPi / 2, 0, 0), Matrix4::ToEulerXYZ(m));
  ExpectVectorNear(Vector4(0.3f - 1.1f, -kPi / 2, 0, 0),
                   Matrix4::ToEulerXYZ(Rx(0.3f) * Ry(-kPi / 2) * Rz(1.1f)));

  // Element (1, 2) of Ry * Rx * Rz is -sin(x), and element (2, 0) of Rz * Ry * Rx is -sin(y),
  // hence the signs of the angles expected below.
  Matrix4 yxz = Matrix4::Identity();
  yxz.At(1, 2) = -1.0f;  // x = +pi/2
  EXPECT_FLOAT_EQ(kPi / 2, Matrix4::ToEulerYXZ(yxz).x);
  Matrix4 zyx = Matrix4::Identity();
  zyx.At(2, 0) = 1.0f;  // y = -pi/2
  EXPECT_FLOAT_EQ(-kPi / 2, Matrix4::ToEulerZYX(zyx).y);

  // A test value that is not a number takes the ">= 1" branch.
  Matrix4 nan = Matrix4::Identity();
  nan.At(0, 2) = std::nanf("");
  EXPECT_FLOAT_EQ(kPi / 2, Matrix4::ToEulerXYZ(nan).y);
}

// Every product and sum rounded to single precision, in the order
// ((a1 b1 + a0 b0) + a2 b2) + a3 b3: no fused multiply-add.
float RoundedElement(const Matrix4& a, const Matrix4& b, int row, int col) {
  // Storing into a volatile rounds each result to single precision and keeps the compiler from
  // fusing a product with the sum that follows.
  volatile float p0 = a.At(row, 0) * b.At(0, col);
  volatile float p1 = a.At(row, 1) * b.At(1, col);
  volatile float p2 = a.At(row, 2) * b.At(2, col);
  volatile float p3 = a.At(row, 3) * b.At(3, col);
  volatile float s = p1 + p0;
  s = s + p2;
  s = s + p3;
  return s;
}

TEST(Matrix4Test, MultiplyRoundsEveryStepInItsOrder) {
  Matrix4 a;
  Matrix4 b;
  for (int i = 0; i < 16; ++i) {
    // Values whose products carry more bits than a float holds, so that a
    // fused multiply-add or another order would change the last bits.
    a.m[i] = 1.0f / static_cast<float>(3 + i) + 0.1f * static_cast<float>(i);
    // Positive only where i is a multiple of 5, the diagonal, so each element of the result sums
    // one positive and three negative products.
    b.m[i] = 1.0f / static_cast<float>(7 + 2 * i) - 0.3f * static_cast<float>(i % 5);
  }
  const Matrix4 r = Matrix4::Multiply(a, b);
  for (int col = 0; col < 4; ++col) {
    for (int row = 0; row < 4; ++row) {
      SCOPED_TRACE(::testing::Message() << "row " << row << " col " << col);
      const float expected = RoundedElement(a, b, row, col);
      EXPECT_EQ(std::bit_cast<uint32_t>(expected), std::bit_cast<uint32_t>(r.At(row, col)));
    }
  }
}

TEST(Matrix4Test, MultiplyOfTranslationAndScaleScalesFirst) {
  Matrix4 t = Matrix4::Identity();
  t.m[12] = 1.0f;
  t.m[13] = 2.0f;
  t.m[14] = 3.0f;
  // The w of 0 must not end up in m[15]: the fourth column of the product would then be zero and
  // the translation lost.
  const Matrix4 s = Matrix4::FromScale(Vector4(2.0f, 2.0f, 2.0f, 0.0f));
  const Matrix4 r = Matrix4::Multiply(t, s);
  const Vector4 p = r.Transform(Vector4(1.0f, 1.0f, 1.0f, 1.0f));
  EXPECT_EQ(3.0f, p.x);
  EXPECT_EQ(4.0f, p.y);
  EXPECT_EQ(5.0f, p.z);
  Matrix4 aliased = t;
  aliased = Matrix4::Multiply(aliased, s);  // the operand may be the destination
  EXPECT_TRUE(aliased == r);
}

}  // namespace
}  // namespace qel
