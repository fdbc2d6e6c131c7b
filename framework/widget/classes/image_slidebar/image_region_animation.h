// ImageRegionAnimation: moves a plane's texture region from a start region
// to a target region along its timer's curve, component by component
// (u and v of the first corner, u and v of the second). Without a plane it
// does nothing.
#pragma once

#include <memory>

#include "framework/runtime/maths/vector4.h"
#include "framework/widget/animation/widget_animation.h"

namespace qel {
class PlaneObj;
}  // namespace qel

namespace qel::widget {

class ImageRegionAnimation final : public WidgetAnimation {
 public:
  ImageRegionAnimation(std::unique_ptr<Timer> timer, WidgetBase* owner, PlaneObj* plane,
                       const Vector4& start, const Vector4& target);

  void Step(uintptr_t a, uintptr_t b) override;

 private:
  PlaneObj* plane_;  // a part of the owner; may be null
  Vector4 start_;
  Vector4 target_;
};

}  // namespace qel::widget
