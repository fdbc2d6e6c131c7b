// The inverse of the current model-view transform, from the cached inverses
// of the context's "Model" and "View" stack tops, and the small vector
// helpers of the particle draw.
//
// A stack entry caches its inverse: its first flag tells that the cached
// inverse is valid, its second that the matrix is a rotation plus a
// translation (so the cheaper rigid inverse serves), and its index names
// the entry whose cached inverse applies (a pushed copy keeps the index of
// the entry it was copied from, whose inverse is the same).
#pragma once

#include "framework/graphics/arl/rvx/matrix_stack.h"
#include "framework/runtime/maths/matrix4.h"
#include "framework/runtime/maths/vector4.h"

namespace qel {

class QglContext;

// The inverse that applies to the stack's top: computed and cached when the
// top's inverse is not valid (the top then names itself), else the cached
// inverse of the entry the top names.
const Matrix4& TopInverse(MatrixStack* stack);

// Model-top inverse x View-top inverse (the inverse of View x Model).
Matrix4 MatrixStackInverseProduct(QglContext* context);

constexpr Vector4 Vec4WithW(const Vector4& v, float w) { return Vector4(v.x, v.y, v.z, w); }
constexpr Vector4 Vec4WithZeroW(const Vector4& v) { return Vector4(v.x, v.y, v.z, 0.0f); }

}  // namespace qel
