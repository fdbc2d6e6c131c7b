/*
 * Derives the inverse, position and unit quaternion of a placement from its matrix.
 */
#include "framework/effects/camera/view_transform.h"

#include <cmath>

namespace qel {

Quaternion NormalizedQuaternion(const Quaternion& q) {
  const float squared = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
  if (!(squared > 0.0f)) return Quaternion(0.0f, 0.0f, 0.0f, 0.0f);
  const float inverse = 1.0f / std::sqrt(squared);
  return Quaternion(q.x * inverse, q.y * inverse, q.z * inverse, q.w * inverse);
}

ViewTransform::ViewTransform() { UpdateFromMatrix(); }

void ViewTransform::UpdateFromMatrix() {
  // The rigid inverse holds only for a rotation plus a translation, so a scale must not be put
  // into matrix.
  inverse_matrix = Matrix4::InverseRigid(matrix);
  position = matrix.Column(3);
  orientation = NormalizedQuaternion(Quaternion::FromMatrix(matrix));
}

}  // namespace qel
