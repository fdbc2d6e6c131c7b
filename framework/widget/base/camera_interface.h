// CameraInterface: what the widget core reads and asks of a camera widget.
// The widget classes' Camera implements it.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/runtime/maths/matrix4.h"
#include "framework/widget/base/widget_base.h"

namespace qel::widget {

class CameraInterface : public WidgetBase {
 public:
  explicit CameraInterface(WidgetBase* parent = nullptr, int32_t creation_flags = -1)
      : WidgetBase(parent, creation_flags) {}

  // Brings the field of view and the projection up to date when the camera
  // is marked changed; called before its view values are read.
  virtual void UpdateProjection() = 0;
  // Distance of the eye from the view plane.
  virtual float GetViewDistance() = 0;
  virtual float GetViewWidth() = 0;
  virtual float GetViewHeight() = 0;
  // The two matrices the environment copies to the GPU context's stacks.
  virtual const Matrix4& GetViewMatrix() = 0;
  virtual const Matrix4& GetProjectionMatrix() = 0;
  virtual float GetAngle(int32_t mode) = 0;
  // With a timer: an angle animation towards the equivalent angle nearest
  // the current one.
  virtual void SetAngle(float angle, std::unique_ptr<Timer> timer) = 0;
};

}  // namespace qel::widget
