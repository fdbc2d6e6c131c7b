// ViewTransform: one rigid placement (a rotation and a position) kept in
// four consistent forms: the position, the orientation as a unit
// quaternion, the placement matrix and its rigid inverse, the view matrix.
//
// The placement matrix's columns 0 to 2 are the placement's x, y and z axes
// and column 3 its position with w 1 (in memory: four groups of four floats,
// axes first, position last). UpdateFromMatrix derives the other three forms
// from it; every writer of `matrix` calls it afterwards.
#pragma once

#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/maths/matrix4.h"
#include "framework/runtime/maths/quaternion.h"
#include "framework/runtime/maths/vector4.h"

namespace qel {

// q scaled to unit length; a zero quaternion stays zero.
Quaternion NormalizedQuaternion(const Quaternion& q);

class ViewTransform : public GlobalHeapObject {
 public:
  // The identity placement: position (0, 0, 0, 1), orientation (0, 0, 0, 1).
  ViewTransform();

  // inverse_matrix, position and orientation from matrix.
  void UpdateFromMatrix();

  Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};
  Quaternion orientation;
  Matrix4 matrix = Matrix4::Identity();
  Matrix4 inverse_matrix = Matrix4::Identity();
};

}  // namespace qel
