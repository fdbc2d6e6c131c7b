// The inverse model-view from the cached inverses of the context's stacks.
#include "framework/effects/params/objects/matrix_stack_inverse_product.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/framework/effects/params/bindings/binding_fake_fixture.h"

namespace qel {
namespace {

::testing::AssertionResult Close(const Matrix4& expected, const Matrix4& actual) {
  // The tolerance is absolute, 1e-4 per float, and the first float outside it ends the comparison,
  // so the message names only that one.
  for (int i = 0; i < 16; ++i) {
    if (std::fabs(expected.m[i] - actual.m[i]) > 1e-4f) {
      return ::testing::AssertionFailure() << "float " << i << ": " << expected.m[i] << " vs "
                                           << actual.m[i];
    }
  }
  return ::testing::AssertionSuccess();
}

Matrix4 Translation(float x, float y, float z) {
  Matrix4 m = Matrix4::Identity();
  // Column 3 holds the offset, with w kept at 1 so that the matrix stays affine.
  m.SetColumn(3, Vector4(x, y, z, 1));
  return m;
}
Matrix4 Scale(float s) { return Matrix4::FromScale(Vector4(s, s, s, 1)); }
// A matrix no stack would compute as an inverse: it marks a cached one.
Matrix4 Marker() { return Scale(7.0f); }

class MatrixStackInverseProductTest : public test::BindingFakeFixture {
 protected:
  MatrixStack& Model() { return context_->Model(); }
  MatrixStack& View() { return context_->View(); }
};

TEST_F(MatrixStackInverseProductTest, IsTheInverseOfViewTimesModel) {
  Model().LoadMatrix(Matrix4::Multiply(Translation(1, 2, 3), Scale(2)));
  View().LoadMatrix(Translation(0, 0, -10));
  const Matrix4 model_view = Matrix4::Multiply(View().Top().matrix, Model().Top().matrix);
  EXPECT_TRUE(Close(Matrix4::Inverse(model_view), MatrixStackInverseProduct(context_)));
  // After the call the top entry is marked as having its inverse, and index 0 says that this
  // inverse lies in entry 0, the entry itself.
  EXPECT_EQ(1, Model().Top().identity) << "the inverse is cached";
  EXPECT_EQ(0u, Model().Top().index);
}

TEST_F(MatrixStackInverseProductTest, ASecondCallWithUnchangedStacksComputesNothing) {
  Model().LoadMatrix(Scale(2));
  View().LoadMatrix(Translation(0, 0, -10));
  (void)MatrixStackInverseProduct(context_);
  // Both cached inverses are overwritten behind the function's back. With the view's set to
  // identity the product is the marker alone, while recomputing would bring back a scale of 0.5
  // and the view's offset.
  Model().Top().inverse = Marker();
  View().Top().inverse = Matrix4::Identity();
  EXPECT_TRUE(Close(Marker(), MatrixStackInverseProduct(context_)));
}

TEST_F(MatrixStackInverseProductTest, TheRigidFlagTakesTheRigidInverse) {
  // A scale is not rigid: the rigid inverse (transposed rotation) is the
  // scale itself, which tells the two inverses apart.
  Model().LoadMatrix(Scale(2));
  // The flag has to be set after the load: the second LoadMatrix below ends in the full inverse,
  // 0.5, with the flag no longer in effect.
  Model().Top().inverse_identity = 1;
  View().LoadIdentity();
  EXPECT_TRUE(Close(Matrix4::InverseRigid(Scale(2)), MatrixStackInverseProduct(context_)));
  Model().LoadMatrix(Scale(2));
  EXPECT_TRUE(Close(Scale(0.5f), MatrixStackInverseProduct(context_)));
}

TEST_F(MatrixStackInverseProductTest, APushedCopyUsesTheInverseOfTheEntryItCameFrom) {
  Model().LoadMatrix(Scale(2));
  View().LoadIdentity();
  (void)MatrixStackInverseProduct(context_);
  ASSERT_TRUE(Model().Push());
  ASSERT_EQ(2u, Model().GetDepth());
  EXPECT_EQ(0u, Model().Top().index);
  // At gives read-only access, hence the cast. Only entry 0 is changed, so the marker can reach
  // the result only if the pushed copy looks up its inverse through index 0.
  const_cast<MatrixStackEntry&>(Model().At(0)).inverse = Marker();
  EXPECT_TRUE(Close(Marker(), MatrixStackInverseProduct(context_)))
      << "the copy's inverse is entry 0's";
  Model().LoadMatrix(Scale(4));
  EXPECT_TRUE(Close(Scale(0.25f), MatrixStackInverseProduct(context_)));
  EXPECT_EQ(1u, Model().Top().index) << "a new matrix names its own entry";
  // The load of Scale(4) wrote to entry 1 alone, so entry 0 still has its marker after the pop.
  Model().Pop();
  EXPECT_TRUE(Close(Marker(), MatrixStackInverseProduct(context_)));
}

TEST(Vec4WithWTest, ReplacesOrClearsTheFourthLane) {
  EXPECT_EQ(Vector4(1, 2, 3, 9), Vec4WithW(Vector4(1, 2, 3, 4), 9));
  EXPECT_EQ(Vector4(1, 2, 3, 0), Vec4WithZeroW(Vector4(1, 2, 3, 4)));
}

}  // namespace
}  // namespace qel
