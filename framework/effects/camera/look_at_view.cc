/*
 * Turns an eye, a target and an up direction into a rigid placement, written to the shared
 * transform that the owner supplied.
 */
#include "framework/effects/camera/look_at_view.h"

namespace qel {

void LookAtView::LookAt(Vector4 eye, Vector4 target_point, Vector4 up) {
  if (!transform) return;
  eye.w = 1.0f;
  target_point.w = 1.0f;
  up.w = 0.0f;
  target = target_point;
  mode = 1;
  up_is_y = (up.x == 0.0f && up.y == 1.0f && up.z == 0.0f) ? 1 : 0;
  const Matrix4 look = Matrix4::LookAt(eye, target_point, up, kParallelLimit);
  const Quaternion q = NormalizedQuaternion(Quaternion::FromMatrix(look));
  Matrix4 rotation;
  Matrix4::FromQuaternion(rotation, q);
  ViewTransform& placed = *transform;
  // Only the rotation takes the quaternion round trip; the position column comes straight from the
  // look-at matrix.
  placed.matrix = Matrix4::FromColumns(rotation.Column(0), rotation.Column(1),
                                       rotation.Column(2), look.Column(3));
  placed.UpdateFromMatrix();
}

}  // namespace qel
