/*
 * Converts the finger's pixel position into a point on or beside a unit ball and turns the
 * environment by the angle between that point and the one stored at the press. Step keeps the
 * press point, the press orientation and whether the ball was hit; later frames rebuild the result
 * from these three. The choice between trackball and twist is therefore fixed for the whole touch.
 */
#include "framework/effects/layer/cube_map_touch_rotation.h"

#include <algorithm>
#include <cmath>

#include "framework/effects/params/objects/effect_vectors.h"
#include "framework/runtime/maths/maths_angle.h"
#include "framework/runtime/maths/quaternion.h"

namespace qel {

bool CubeMapTouchRotation::BallPoint(float x, float y, float aspect, Vector4* point) {
  // The ray starts in front of the ball and runs down -z, so it meets the front half: x = 0.3, y =
  // 0 with aspect 2 gives (0.6, 0, 0.8).
  const Vector4 origin(x * aspect, y, 2.0f, 2.0f);
  const Vector4 direction(0.0f, 0.0f, -1.0f, 0.0f);
  return IntersectLineSphere(Vector4(0, 0, 0, 0), 1.0f, origin, direction, point) != 0;
}

void CubeMapTouchRotation::Step(const PointerRecord& touch, const int32_t viewport[4],
                                Matrix4* orientation) {
  const int32_t width = viewport[2] - viewport[0];
  const int32_t height = viewport[3] - viewport[1];
  if (touch.viewportWidth == 0 || touch.viewportHeight == 0 || width == 0 || height == 0) return;
  const float x = static_cast<float>(touch.pointer0.currentX) * 2.0f /
                      static_cast<float>(touch.viewportWidth) -
                  1.0f;
  // Pixel rows grow downwards, so y is flipped: row 0 gives 1 and the last edge gives -1.
  const float y = 1.0f - static_cast<float>(touch.pointer0.currentY) * 2.0f /
                             static_cast<float>(touch.viewportHeight);
  const float aspect = static_cast<float>(width) / static_cast<float>(height);
  Vector4 point;
  const bool on_ball = BallPoint(x, y, aspect, &point);

  const KeyRecord& finger = touch.buttons[0];
  if (finger.down == 0) return;
  // The press frame stores its own point, so the angle below comes out near 0 and the orientation
  // stays unchanged.
  if (finger.pressed != 0) {
    press_hit_ = on_ball;
    press_point_ = point;
    press_orientation_ = *orientation;
  }
  const float length1 = Length3(point);
  const float length0 = Length3(press_point_);
  if (!(length1 > kMinLength) || !(length0 > kMinLength)) return;
  // A finger that slides off the ball gives a point longer than 1 at z = 0; scaling it back to the
  // rim lets the trackball turn go on.
  const Vector4 u1 = point * (1.0f / length1);
  const Vector4 u0 = press_point_ * (1.0f / length0);
  // Rounding can push the dot product just past 1, where acos would give NaN.
  const float theta = std::acos(std::clamp(Dot3(u1, u0), -1.0f, 1.0f));
  if (!(theta > kMinAngle)) return;

  Matrix4 turn;
  if (press_hit_) {
    // Axis and angle are both reversed, which cancels: -theta about u1 x u0 is theta about u0 x
    // u1.
    const Vector4 axis = Cross3(u1, u0);
    const float axis_length = Length3(axis);
    // Opposite points (a half turn) have no axis to turn about.
    if (!(axis_length > 0.0f)) return;
    // The helper lays its matrix out for row vectors; this one turns
    // columns, and turns u0 onto u1.
    turn = Matrix4::Transpose(RotationFromAxisAngle(-theta, axis * (1.0f / axis_length)));
  } else {
    // The sweep round the centre, positive clockwise; the turn by its
    // negative follows the finger.
    const float alpha = SignedAngle2D(Vector2(u1.x, u1.y), Vector2(u0.x, u0.y));
    const float c = std::cos(-alpha);
    const float s = std::sin(-alpha);
    turn = Matrix4::FromColumns(Vector4(c, s, 0, 0), Vector4(-s, c, 0, 0), Vector4(0, 0, 1, 0),
                                Vector4(0, 0, 0, 1));
  }
  // The turn stands on the left, so it acts after the press orientation, about the fixed axes and
  // not the environment's own.
  Matrix4 turned = Matrix4::Multiply(turn, press_orientation_);
  const Matrix4 clean = Quaternion::ToMatrix(Quaternion::FromMatrix(turned), 0.0001f);
  for (int32_t column = 0; column < 3; ++column) turned.SetColumn(column, clean.Column(column));
  *orientation = turned;
}

}  // namespace qel
