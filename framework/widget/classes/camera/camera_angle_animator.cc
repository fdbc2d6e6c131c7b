/*
 * Blends a start and a target angle by the timer's progress on each step and hands the wrapped
 * result to the camera.
 */
#include "framework/widget/classes/camera/camera_angle_animator.h"

#include "framework/runtime/timer/timer.h"
#include "framework/widget/classes/camera/camera.h"

namespace qel::widget {

CameraAngleAnimator::CameraAngleAnimator(std::unique_ptr<Timer> timer, Camera* camera,
                                         float start_angle, float target_angle)
    : ScalarAnimation(std::move(timer), camera, nullptr, nullptr, 0, nullptr, start_angle,
                      target_angle),
      camera_(camera) {
  key = kKeyCameraAngle;
}

void CameraAngleAnimator::Step(uintptr_t, uintptr_t) {
  if (camera_ == nullptr) return;
  Timer* own = timer();
  if (own != nullptr && own->IsStarted()) start = camera_->GetAngle(0);
  // Without a timer the progress is 1, so the target is stored at once; p = 0.25 from 0 to 2 gives
  // 0.5 before wrapping.
  const float p = own != nullptr ? own->GetValue().x : 1.0f;
  camera_->StoreAngle(WrapCameraAngle(target * p + start * (1.0f - p)));
}

}  // namespace qel::widget
