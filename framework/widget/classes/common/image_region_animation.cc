/*
 * Blends a plane's texture region between two stored regions, computing it afresh from the timer's
 * value at each Step.
 */
#include "framework/widget/classes/common/image_region_animation.h"

#include "framework/drawobj/plane/plane_obj.h"
#include "framework/runtime/timer/timer.h"

namespace qel::widget {

ImageRegionAnimation::ImageRegionAnimation(std::unique_ptr<Timer> timer, WidgetBase* widget_value,
                                           PlaneObj* plane_value, const Vector4& start,
                                           const Vector4& target)
    : WidgetAnimation(std::move(timer), widget_value, nullptr, nullptr, 0),
      plane(plane_value),
      startRegion(start),
      targetRegion(target) {}

void ImageRegionAnimation::Step(uintptr_t, uintptr_t) {
  if (plane == nullptr) return;
  const Timer* own = timer();
  // Without a timer p is 1, so the plane goes straight to the target region.
  const float p = own != nullptr ? own->GetValue().x : 1.0f;
  // With p at 0.25, a start component of 0 and a target of 0.8 give 0.2.
  plane->SetTexRegion(startRegion * (1.0f - p) + targetRegion * p);
}

}  // namespace qel::widget
