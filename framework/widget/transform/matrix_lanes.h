// The matrix and rotation products of the widget tree's walks in four-lane
// float vectors (the compiler's generic vector type, which every target
// lowers to its own registers or to plain floats).
//
// Each lane computes what Matrix4::Transform (or Quaternion::Multiply)
// computes for its component, in the same order, so the results are those
// of the maths library's own products, float for float.
#pragma once

#include <cstdint>
#include <cstring>

#include "framework/runtime/maths/matrix4.h"
#include "framework/runtime/maths/quaternion.h"
#include "framework/runtime/maths/vector4.h"

namespace qel::widget {

using Lanes = float __attribute__((vector_size(16)));

inline Lanes LoadLanes(const float* f) {
  Lanes v;
  std::memcpy(&v, f, sizeof(v));
  return v;
}

inline void StoreLanes(float* f, Lanes v) { std::memcpy(f, &v, sizeof(v)); }

inline Lanes LoadVector(const Vector4& v) {
  Lanes l;
  std::memcpy(&l, &v, sizeof(l));
  return l;
}

inline void StoreVector(Vector4& v, Lanes l) { v = Vector4(l[0], l[1], l[2], l[3]); }

// A lane comparison's result: all bits set where it holds.
using LaneMask = int32_t __attribute__((vector_size(16)));

// a where the mask is set, b elsewhere.
inline Lanes SelectLanes(LaneMask mask, Lanes a, Lanes b) {
  return reinterpret_cast<Lanes>((reinterpret_cast<LaneMask>(a) & mask) |
                                 (reinterpret_cast<LaneMask>(b) & ~mask));
}

// Dot3(a, a) and Dot(a, a) of lanes, added in Dot3's and Dot's order.
inline float SquaredLength3(Lanes a) {
  const Lanes s = a * a;
  return s[0] + s[1] + s[2];
}
inline float SquaredLength4(Lanes a) {
  const Lanes s = a * a;
  return s[0] + s[1] + s[2] + s[3];
}

// a × b over x, y, z as Cross computes each component (w is left 0 - 0).
inline Lanes CrossLanes(Lanes a, Lanes b) {
  // __builtin_shufflevector: both gcc and clang take it.
  const Lanes a1 = __builtin_shufflevector(a, a, 1, 2, 0, 3);
  const Lanes b2 = __builtin_shufflevector(b, b, 2, 0, 1, 3);
  const Lanes a2 = __builtin_shufflevector(a, a, 2, 0, 1, 3);
  const Lanes b1 = __builtin_shufflevector(b, b, 1, 2, 0, 3);
  return a1 * b2 - a2 * b1;
}

// m·(x, y, z, w) as lanes.
inline Lanes TransformLanes(const Matrix4& m, float x, float y, float z, float w) {
  return LoadLanes(&m.m[0]) * x + LoadLanes(&m.m[4]) * y + LoadLanes(&m.m[8]) * z +
         LoadLanes(&m.m[12]) * w;
}

inline Vector4 TransformPoint(const Matrix4& m, const Vector4& v) {
  const Lanes r = TransformLanes(m, v.x, v.y, v.z, v.w);
  return Vector4(r[0], r[1], r[2], r[3]);
}

// One column of a product: the columns c0..c3 of the left factor weighted
// by the column v of the right one.
inline Lanes ColumnTimes(Lanes c0, Lanes c1, Lanes c2, Lanes c3, const float* v) {
  return c0 * v[0] + c1 * v[1] + c2 * v[2] + c3 * v[3];
}

// *out = a·b; out may be a or b.
inline void MultiplyInto(const Matrix4& a, const Matrix4& b, Matrix4* out) {
  const Lanes c0 = LoadLanes(&a.m[0]);
  const Lanes c1 = LoadLanes(&a.m[4]);
  const Lanes c2 = LoadLanes(&a.m[8]);
  const Lanes c3 = LoadLanes(&a.m[12]);
  Lanes r[4];
  for (int col = 0; col < 4; ++col) r[col] = ColumnTimes(c0, c1, c2, c3, &b.m[col * 4]);
  for (int col = 0; col < 4; ++col) StoreLanes(&out->m[col * 4], r[col]);
}

// The fourth column of a·b alone, as MultiplyInto computes it: for a
// product whose other columns are known to stay what they were.
inline void MultiplyTranslationInto(const Matrix4& a, const Matrix4& b, Matrix4* out) {
  StoreLanes(&out->m[12], ColumnTimes(LoadLanes(&a.m[0]), LoadLanes(&a.m[4]), LoadLanes(&a.m[8]),
                                      LoadLanes(&a.m[12]), &b.m[12]));
}

// a·T(shift) is a with the fourth column a·(shift, 1), so the translation
// costs one column and not a product.
inline Lanes ShiftedColumn(const Matrix4& a, const Vector4& shift) {
  return TransformLanes(a, shift.x, shift.y, shift.z, 1.0f);
}

// *out = a·T(shift)·b.
inline void MultiplyShiftedInto(const Matrix4& a, const Vector4& shift, const Matrix4& b,
                                Matrix4* out) {
  Matrix4 shifted = a;
  StoreLanes(&shifted.m[12], ShiftedColumn(a, shift));
  MultiplyInto(shifted, b, out);
}

// The fourth column of a·T(shift)·b alone, as MultiplyShiftedInto computes it.
inline void MultiplyShiftedTranslationInto(const Matrix4& a, const Vector4& shift,
                                           const Matrix4& b, Matrix4* out) {
  StoreLanes(&out->m[12], ColumnTimes(LoadLanes(&a.m[0]), LoadLanes(&a.m[4]), LoadLanes(&a.m[8]),
                                      ShiftedColumn(a, shift), &b.m[12]));
}

// The Hamilton product a·b, as Quaternion::Multiply: a subtracted term is
// the addition of its negation, which rounds alike.
inline Quaternion MultiplyRotations(const Quaternion& a, const Quaternion& b) {
  const Lanes r = Lanes{b.x, b.y, b.z, b.w} * a.w + Lanes{b.w, -b.z, b.y, -b.x} * a.x +
                  Lanes{b.z, b.w, -b.x, -b.y} * a.y + Lanes{-b.y, b.x, b.w, -b.z} * a.z;
  return Quaternion(r[0], r[1], r[2], r[3]);
}

}  // namespace qel::widget
