// CameraAngleAnimator: the timed turn of a camera's angle, installed under
// the camera's angle key. Its start is read from the camera on the timer's
// first step, not when it is made, so that a turn queued behind another
// starts where that one ended.
#pragma once

#include <memory>

#include "framework/widget/animation/scalar_animation.h"

namespace qel::widget {

class Camera;

class CameraAngleAnimator final : public ScalarAnimation {
 public:
  CameraAngleAnimator(std::unique_ptr<Timer> timer, Camera* camera, float start_angle,
                      float target_angle);

  // target x p + start x (1 - p) for the timer's progress p, wrapped and
  // stored in the camera with its |sin|.
  void Step(uintptr_t a, uintptr_t b) override;

 private:
  Camera* camera_;
};

}  // namespace qel::widget
