// The rotation that turns a widget's z axis along a forward direction, with
// its y axis in the plane of forward and up, on the side of up.
#pragma once

#include <cstdint>

#include "framework/runtime/maths/quaternion.h"
#include "framework/runtime/maths/vector4.h"

namespace qel::widget {

// Both vectors are used (and left) with w = 0. 0 and the rotation in out;
// -1 and out unchanged when forward has no length or up lies along it, so
// that no direction can be normalised.
[[nodiscard]] int32_t LookRotation(Vector4& forward, Vector4& up, Quaternion* out);

}  // namespace qel::widget
