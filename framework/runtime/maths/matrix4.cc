/*
 * Builds projection and camera matrices, inverts matrices and reads Euler angles from rotations.
 * Elements are stored column by column and vectors are columns, so translation sits in m[12] to
 * m[14]. LookAt yields the camera's placement in the world, and InverseRigid turns such a frame
 * into a view matrix when its axes are orthonormal. The Euler readers share one pattern: one
 * element gives the middle angle, and two others give each outer angle.
 */
#include "framework/runtime/maths/matrix4.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "framework/runtime/maths/quaternion.h"

namespace qel {

namespace {

constexpr float kHalfPi = std::numbers::pi_v<float> * 0.5f;

// 1/x, or 0 where x is zero: a projection onto an empty extent keeps finite
// elements (the affected terms vanish) instead of infinities.
float ReciprocalOrZero(float x) { return x == 0.0f ? 0.0f : 1.0f / x; }

// Rounding can leave a rotation element slightly outside -1 to 1, where asin would give NaN.
float ClampedAsin(float v) { return std::asin(std::clamp(v, -1.0f, 1.0f)); }

}  // namespace

void Matrix4::FromQuaternion(Matrix4& out, const Quaternion& q) { out = Quaternion::ToMatrix(q); }

// Perspective projection looking down -z: w becomes -z, and after the divide depth runs from -1 at
// the near plane to 1 at the far one. With n = 1 and f = 3 the depth terms are -2 and -3, so z =
// -1 gives -1 / 1 = -1 and z = -3 gives 3 / 3 = 1.
Matrix4 Matrix4::Frustum(float l, float r, float b, float t, float n, float f) {
  const float inv_w = ReciprocalOrZero(r - l);
  const float inv_h = ReciprocalOrZero(t - b);
  const float inv_d = ReciprocalOrZero(f - n);
  return FromColumns(Vector4(2.0f * n * inv_w, 0.0f, 0.0f, 0.0f),
                     Vector4(0.0f, 2.0f * n * inv_h, 0.0f, 0.0f),
                     Vector4((r + l) * inv_w, (t + b) * inv_h, -(f + n) * inv_d, -1.0f),
                     Vector4(0.0f, 0.0f, -2.0f * f * n * inv_d, 0.0f));
}

Matrix4 Matrix4::Ortho(float l, float r, float b, float t, float n, float f) {
  const float inv_w = ReciprocalOrZero(r - l);
  const float inv_h = ReciprocalOrZero(t - b);
  // The operands are swapped compared with Frustum, which supplies the minus sign of the depth
  // scale. With n = 1 and f = 3 this is -0.5, so depth is -z - 2: z = -1 maps to -1 and z = -3 to
  // 1.
  const float inv_d = ReciprocalOrZero(n - f);
  return FromColumns(Vector4(2.0f * inv_w, 0.0f, 0.0f, 0.0f), Vector4(0.0f, 2.0f * inv_h, 0.0f, 0.0f),
                     Vector4(0.0f, 0.0f, 2.0f * inv_d, 0.0f),
                     Vector4(-(r + l) * inv_w, -(t + b) * inv_h, (f + n) * inv_d, 1.0f));
}

// The columns are the camera's x, y and z axes and its position. z points from the target back to
// the eye, so the camera looks along -z. The eye is stored whole, so its w becomes the matrix's
// last element and should be 1 for a point.
Matrix4 Matrix4::LookAt(const Vector4& eye, const Vector4& target, const Vector4& up,
                        float parallelLimit) {
  Vector4 x;
  Vector4 y;
  Vector4 z;
  if (eye == target) {
    // No view line: build the frame around the up vector alone.
    x = UnitPerpendicular(up);
    // Taken as given, without normalising, so the frame is orthonormal only if up has unit length.
    y = up;
    z = Cross(x, y);
  } else {
    z = Normalize(eye - target);
    // For a unit up vector the dot product is the cosine of its angle to the view line. Near 1 the
    // cross product below shrinks towards zero and gives no reliable x axis, hence the limit.
    bool up_usable = std::fabs(Dot(up, z)) <= parallelLimit;
    if (up_usable) {
      x = Normalize(Cross(up, z));
      // A zero up vector (or a view line too short to normalise) leaves no
      // across-direction: fall back to the perpendicular as if parallel.
      up_usable = !(x == Vector4());
    }
    if (up_usable) {
      y = Cross(z, x);
    } else {
      // Any direction across the view line serves as y here; taking x as y cross z keeps the frame
      // right-handed.
      y = UnitPerpendicular(z);
      x = Cross(y, z);
    }
  }
  return FromColumns(Vector4(x.x, x.y, x.z, 0.0f), Vector4(y.x, y.y, y.z, 0.0f),
                     Vector4(z.x, z.y, z.z, z.w), eye);
}

// Transposes the rotation and moves the translation back through it. This is an inverse only for a
// rotation plus translation; scale or shear needs Inverse. With no rotation, a translation of (1,
// 2, 3) becomes (-1, -2, -3).
Matrix4 Matrix4::InverseRigid(const Matrix4& m) {
  Matrix4 r;
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) r.At(row, col) = m.At(col, row);
  }
  const float tx = m.m[12];
  const float ty = m.m[13];
  const float tz = m.m[14];
  for (int row = 0; row < 3; ++row) {
    // Reads the already transposed rows of r, so the loop above must finish first.
    r.At(row, 3) = -(r.At(row, 0) * tx + r.At(row, 1) * ty + r.At(row, 2) * tz);
  }
  // The loops write just the upper three rows; the bottom row is fixed here.
  r.m[3] = r.m[7] = r.m[11] = 0.0f;
  r.m[15] = 1.0f;
  return r;
}

// Divides the adjugate by the determinant, for any invertible matrix. A singular one gives the
// identity, which a caller cannot tell from a real result without its own check.
Matrix4 Matrix4::Inverse(const Matrix4& matrix) {
  const float* a = matrix.m;
  // Cofactors of the transpose (the adjugate), element by element.
  float inv[16];
  // The formula is the same for row and column storage, because the inverse of a transpose is the
  // transpose of the inverse.
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] +
           a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] -
           a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] +
           a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] -
            a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] -
           a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] +
           a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] -
           a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] +
            a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] +
           a[5] * a[3] * a[14] + a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] -
           a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] +
            a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] -
            a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] -
           a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] +
           a[4] * a[3] * a[10] + a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] -
            a[4] * a[3] * a[9] - a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] +
            a[4] * a[2] * a[9] + a[8] * a[1] * a[6] - a[8] * a[2] * a[5];

  // Expands along the first four stored elements, reusing the cofactors already in inv[0], inv[4],
  // inv[8] and inv[12].
  const float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  const float inverse_det = 1.0f / det;
  // The second test catches a determinant too small to invert: 1e-39 is not zero, but its
  // reciprocal exceeds the float range.
  if (det == 0.0f || std::isinf(inverse_det)) return Identity();
  Matrix4 r;
  for (int i = 0; i < 16; ++i) r.m[i] = inv[i] * inverse_det;
  return r;
}

// The gimbal tests run as "below 1" first, then "above -1", so a test value
// that is not a number takes the g >= 1 branch.
Vector4 Matrix4::ToEulerXYZ(const Matrix4& m) {
  // For a rotation X * Y * Z this element is the sine of the y angle; 0.5 gives about 0.524
  // radians. At 1 or -1 the x and z axes line up and just their sum or difference is defined, so z
  // is set to 0 and x carries the whole turn.
  const float g = m.At(0, 2);
  if (g < 1.0f) {
    if (g > -1.0f) {
      return Vector4(std::atan2(-m.At(1, 2), m.At(2, 2)), ClampedAsin(g),
                     std::atan2(-m.At(0, 1), m.At(0, 0)), 0.0f);
    }
    return Vector4(-std::atan2(m.At(1, 0), m.At(1, 1)), -kHalfPi, 0.0f, 0.0f);
  }
  return Vector4(std::atan2(m.At(1, 0), m.At(1, 1)), kHalfPi, 0.0f, 0.0f);
}

Vector4 Matrix4::ToEulerYXZ(const Matrix4& m) {
  // For Y * X * Z this element is minus the sine of the x angle, so g = -1 means x = +pi/2. In
  // both locked cases z is 0 and y takes the combined turn.
  const float g = m.At(1, 2);
  if (g < 1.0f) {
    if (g > -1.0f) {
      return Vector4(ClampedAsin(-g), std::atan2(m.At(0, 2), m.At(2, 2)),
                     std::atan2(m.At(1, 0), m.At(1, 1)), 0.0f);
    }
    return Vector4(kHalfPi, std::atan2(m.At(0, 1), m.At(0, 0)), 0.0f, 0.0f);
  }
  return Vector4(-kHalfPi, std::atan2(-m.At(0, 1), m.At(0, 0)), 0.0f, 0.0f);
}

Vector4 Matrix4::ToEulerZYX(const Matrix4& m) {
  // For Z * Y * X this element is minus the sine of the y angle. Unlike the other two orders, the
  // locked cases set x to 0 and let z take the combined turn.
  const float g = m.At(2, 0);
  if (g < 1.0f) {
    if (g > -1.0f) {
      return Vector4(std::atan2(m.At(2, 1), m.At(2, 2)), ClampedAsin(-g),
                     std::atan2(m.At(1, 0), m.At(0, 0)), 0.0f);
    }
    return Vector4(0.0f, kHalfPi, -std::atan2(m.At(0, 1), m.At(0, 2)), 0.0f);
  }
  return Vector4(0.0f, -kHalfPi, std::atan2(-m.At(0, 1), -m.At(0, 2)), 0.0f);
}

Vector4 Matrix4::ToEulerAngles(const Matrix4& m, EulerOrder order) {
  switch (order) {
    case EulerOrder::kXYZ:
      return ToEulerXYZ(m);
    case EulerOrder::kZYX:
      return ToEulerZYX(m);
    case EulerOrder::kYXZ:
    // An order value outside the listed ones is read as YXZ.
    default:
      return ToEulerYXZ(m);
  }
}

}  // namespace qel
