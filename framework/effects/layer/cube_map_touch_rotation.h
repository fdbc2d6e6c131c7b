// CubeMapTouchRotation: how the front touch panel turns the cube-map
// layer's environment. The viewport holds an imaginary ball of radius 1 in
// its middle, as tall as the viewport. A touch that starts on the ball
// turns the environment like a trackball (the ball point under the finger
// stays under it); one that starts outside twists it about the z axis by
// the angle the finger sweeps round the screen centre. Either way the turn
// is measured from the orientation at the touch, never accumulated frame
// by frame, and the result is re-orthonormalised every frame (its fourth
// column kept). Releasing leaves the orientation as it was; there is no
// inertia.
//
// A frame is skipped (nothing changes) when the touch block or the
// viewport has no width or height, and when a trackball turn has no axis
// (the finger exactly opposite the press point). Main-loop thread only.
#pragma once

#include <cstdint>

#include "framework/runtime/input/input_snapshot.h"
#include "framework/runtime/maths/matrix4.h"
#include "framework/runtime/maths/vector4.h"

namespace qel {

class CubeMapTouchRotation {
 public:
  static constexpr float kMinLength = 0.00001f;
  static constexpr float kMinAngle = 0.001f;

  // The ball point under normalised device coordinates (x, y) of a viewport
  // of aspect `aspect` (width over height): on the ball (x a, y,
  // sqrt(1 - (x a)^2 - y^2)) and true; off it (x a, y, 0) and false. The
  // point's fourth lane carries the ray origin's 2 and means nothing.
  static bool BallPoint(float x, float y, float aspect, Vector4* point);

  // One frame of `touch` over the viewport rectangle (left, top, right,
  // bottom) in pixels; may replace *orientation.
  void Step(const PointerRecord& touch, const int32_t viewport[4], Matrix4* orientation);

  const Matrix4& PressOrientation() const { return press_orientation_; }
  const Vector4& PressPoint() const { return press_point_; }
  bool PressHit() const { return press_hit_; }

 private:
  Matrix4 press_orientation_ = Matrix4::Identity();
  Vector4 press_point_;
  bool press_hit_ = false;
};

}  // namespace qel
