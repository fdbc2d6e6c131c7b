// 4x4 single-precision matrix of the framework's maths.
//
// Storage is four columns of four (the OpenGL layout): elements 0-3 are
// column 0 (the image of the x axis), 4-7 column 1, 8-11 column 2 and 12-15
// column 3, the translation in 12-14 and 1 in 15 for affine matrices. Points
// are column vectors, p' = M·p, so M(row, col) is element col·4 + row and the
// product A·B applies B first. All angles are radians.
#pragma once

#include <cstdint>

#include "framework/runtime/forward.h"
#include "framework/runtime/maths/vector4.h"

namespace qel {

// Axis orders of Euler-angle sets, named as the product read from the left:
// XYZ means M = Rx(x)·Ry(y)·Rz(z), the z rotation acting on a point first. The
// numbers are the order codes the drawing and widget layers pass.
enum class EulerOrder : int32_t { kYXZ = 0, kZYX = 1, kXYZ = 2 };

struct alignas(16) Matrix4 {
  float m[16] = {};

  static constexpr Matrix4 Identity() {
    Matrix4 r;
    r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1.0f;
    return r;
  }
  static constexpr Matrix4 FromColumns(const Vector4& c0, const Vector4& c1, const Vector4& c2,
                                       const Vector4& c3) {
    Matrix4 r;
    r.SetColumn(0, c0);
    r.SetColumn(1, c1);
    r.SetColumn(2, c2);
    r.SetColumn(3, c3);
    return r;
  }

  // The scale by (v.x, v.y, v.z); v.w is ignored.
  static constexpr Matrix4 FromScale(const Vector4& v) {
    Matrix4 r;
    r.m[0] = v.x;
    r.m[5] = v.y;
    r.m[10] = v.z;
    r.m[15] = 1.0f;
    return r;
  }

  constexpr float At(int row, int col) const { return m[col * 4 + row]; }
  constexpr float& At(int row, int col) { return m[col * 4 + row]; }
  constexpr Vector4 Column(int col) const {
    return Vector4(m[col * 4], m[col * 4 + 1], m[col * 4 + 2], m[col * 4 + 3]);
  }
  constexpr void SetColumn(int col, const Vector4& v) {
    m[col * 4] = v.x;
    m[col * 4 + 1] = v.y;
    m[col * 4 + 2] = v.z;
    m[col * 4 + 3] = v.w;
  }

  // M·v for a column vector (all four components).
  constexpr Vector4 Transform(const Vector4& v) const {
    return Vector4(m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12] * v.w,
                   m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13] * v.w,
                   m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14] * v.w,
                   m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15] * v.w);
  }

  // The product left·right: right acts first.
  static constexpr Matrix4 Multiply(const Matrix4& left, const Matrix4& right) {
    Matrix4 r;
    for (int col = 0; col < 4; ++col) {
      r.SetColumn(col, left.Transform(right.Column(col)));
    }
    return r;
  }

  // Writes Quaternion::ToMatrix(q) to out.
  static void FromQuaternion(Matrix4& out, const Quaternion& q);

  // Perspective projection of the frustum. An empty extent (r = l, t = b or
  // f = n) zeroes the terms it would divide instead of giving infinities.
  static Matrix4 Frustum(float l, float r, float b, float t, float n, float f);
  // Orthographic projection, with the same rule for empty extents.
  static Matrix4 Ortho(float l, float r, float b, float t, float n, float f);

  // The camera's world matrix (camera space to world space, not the view
  // matrix): columns x, y, z axes and the eye point, z pointing from the
  // target to the eye. An up vector closer to the view line than
  // parallelLimit (|up·z|), or one with no part across it, is replaced by a
  // perpendicular of z. Callers pass parallelLimit = 0.9999.
  static Matrix4 LookAt(const Vector4& eye, const Vector4& target, const Vector4& up,
                        float parallelLimit);

  // Inverse of a rotation-plus-translation: the transposed rotation and
  // -(R^T·t). Elements 3, 7, 11 and 15 of m are not read; a scaled m gives a
  // wrong result.
  static Matrix4 InverseRigid(const Matrix4& m);
  // General inverse by cofactors. A singular matrix (determinant 0, or so
  // small that its reciprocal overflows) has no inverse and gives the
  // identity, so that callers never see infinities.
  static Matrix4 Inverse(const Matrix4& m);
  static constexpr Matrix4 Transpose(const Matrix4& m) {
    Matrix4 r;
    for (int row = 0; row < 4; ++row) {
      for (int col = 0; col < 4; ++col) r.At(col, row) = m.At(row, col);
    }
    return r;
  }

  // Euler-angle sets (x, y, z, 0) of the rotation in m's upper 3x3, inverting
  // Quaternion::FromEuler* of the same order away from the gimbal cases.
  static Vector4 ToEulerXYZ(const Matrix4& m);
  static Vector4 ToEulerYXZ(const Matrix4& m);
  static Vector4 ToEulerZYX(const Matrix4& m);
  static Vector4 ToEulerAngles(const Matrix4& m, EulerOrder order = EulerOrder::kYXZ);
};

constexpr Matrix4 operator*(const Matrix4& left, const Matrix4& right) {
  return Matrix4::Multiply(left, right);
}
constexpr Vector4 operator*(const Matrix4& m, const Vector4& v) { return m.Transform(v); }
constexpr bool operator==(const Matrix4& a, const Matrix4& b) {
  for (int i = 0; i < 16; ++i) {
    if (a.m[i] != b.m[i]) return false;
  }
  return true;
}

}  // namespace qel
