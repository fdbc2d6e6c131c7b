// ImageRegionAnimation: moves a plane's texture region from a start region
// to a target region over the animation's timer (the image slide bar's
// bar region). Each region is (u, v of the first corner, u, v of the
// second). Without a plane it does nothing.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/runtime/maths/vector4.h"
#include "framework/widget/animation/widget_animation.h"

namespace qel {
class PlaneObj;
}  // namespace qel

namespace qel::widget {

class ImageRegionAnimation : public WidgetAnimation {
 public:
  // The plane is borrowed: its owner keeps it alive while the animation
  // runs.
  ImageRegionAnimation(std::unique_ptr<Timer> timer, WidgetBase* widget_value, PlaneObj* plane,
                       const Vector4& start, const Vector4& target);

  // region = start x (1 - p) + target x p, p the timer's value.
  void Step(uintptr_t a, uintptr_t b) override;

  PlaneObj* plane;
  Vector4 startRegion;
  Vector4 targetRegion;
};

}  // namespace qel::widget
