// Comparisons of the maths value types for the runtime's tests.
#pragma once

#include <gtest/gtest.h>

#include "framework/runtime/maths/matrix4.h"
#include "framework/runtime/maths/quaternion.h"
#include "framework/runtime/maths/vector4.h"

namespace qel::testing {

// An absolute limit: near 1000 neighbouring floats are already about 6e-5 apart, so large values
// need a wider tolerance of their own.
inline constexpr float kMathsTolerance = 2e-5f;

// A NaN on either side fails, as it is never near anything.
inline void ExpectVectorNear(const Vector4& expected, const Vector4& actual,
                             float tolerance = kMathsTolerance) {
  EXPECT_NEAR(expected.x, actual.x, tolerance);
  EXPECT_NEAR(expected.y, actual.y, tolerance);
  EXPECT_NEAR(expected.z, actual.z, tolerance);
  EXPECT_NEAR(expected.w, actual.w, tolerance);
}

// Compares components, not rotations: q and -q turn alike but do not match here.
inline void ExpectQuaternionNear(const Quaternion& expected, const Quaternion& actual,
                                 float tolerance = kMathsTolerance) {
  ExpectVectorNear(Vector4(expected.x, expected.y, expected.z, expected.w),
                   Vector4(actual.x, actual.y, actual.z, actual.w), tolerance);
}

inline void ExpectMatrixNear(const Matrix4& expected, const Matrix4& actual,
                             float tolerance = kMathsTolerance) {
  for (int col = 0; col < 4; ++col) {
    // Names the column in a failure message, which otherwise shows only the component.
    SCOPED_TRACE(::testing::Message() << "column " << col);
    ExpectVectorNear(expected.Column(col), actual.Column(col), tolerance);
  }
}

}  // namespace qel::testing
