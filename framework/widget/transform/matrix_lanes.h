// The matrix products of the widget tree's walks, a column at a time in
// four-lane float vectors (the compiler's generic vector type, which every
// target lowers to its own registers or to plain floats).
//
// Each lane computes what Matrix4::Transform computes for its row, in the
// same order (x, then y, z and w added from the left), so the results are
// those of Matrix4's own product, float for float.
#pragma once

#include <cstring>

#include "framework/runtime/maths/matrix4.h"
#include "framework/runtime/maths/vector4.h"

namespace qel::widget {

using Lanes = float __attribute__((vector_size(16)));

inline Lanes LoadLanes(const float* f) {
  Lanes v;
  std::memcpy(&v, f, sizeof(v));
  return v;
}

inline void StoreLanes(float* f, Lanes v) { std::memcpy(f, &v, sizeof(v)); }

// m·(x, y, z, w) as lanes.
inline Lanes TransformLanes(const Matrix4& m, float x, float y, float z, float w) {
  return LoadLanes(&m.m[0]) * x + LoadLanes(&m.m[4]) * y + LoadLanes(&m.m[8]) * z +
         LoadLanes(&m.m[12]) * w;
}

inline Vector4 TransformPoint(const Matrix4& m, const Vector4& v) {
  const Lanes r = TransformLanes(m, v.x, v.y, v.z, v.w);
  return Vector4(r[0], r[1], r[2], r[3]);
}

// *out = a·b; out may be a or b.
inline void MultiplyInto(const Matrix4& a, const Matrix4& b, Matrix4* out) {
  const Lanes c0 = LoadLanes(&a.m[0]);
  const Lanes c1 = LoadLanes(&a.m[4]);
  const Lanes c2 = LoadLanes(&a.m[8]);
  const Lanes c3 = LoadLanes(&a.m[12]);
  Lanes r[4];
  for (int col = 0; col < 4; ++col) {
    const float* v = &b.m[col * 4];
    r[col] = c0 * v[0] + c1 * v[1] + c2 * v[2] + c3 * v[3];
  }
  for (int col = 0; col < 4; ++col) StoreLanes(&out->m[col * 4], r[col]);
}

// *out = a·T(shift)·b: a·T(shift) is a with the fourth column
// a·(shift, 1), so the translation costs one column and not a product.
inline void MultiplyShiftedInto(const Matrix4& a, const Vector4& shift, const Matrix4& b,
                                Matrix4* out) {
  Matrix4 shifted = a;
  StoreLanes(&shifted.m[12], TransformLanes(a, shift.x, shift.y, shift.z, 1.0f));
  MultiplyInto(shifted, b, out);
}

}  // namespace qel::widget
