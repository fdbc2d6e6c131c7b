#include "framework/widget/classes/image_slidebar/image_region_animation.h"

#include "framework/drawobj/plane/plane_obj.h"

namespace qel::widget {

ImageRegionAnimation::ImageRegionAnimation(std::unique_ptr<Timer> timer, WidgetBase* owner,
                                           PlaneObj* plane, const Vector4& start,
                                           const Vector4& target)
    : WidgetAnimation(std::move(timer), owner, nullptr, nullptr, 0),
      plane_(plane),
      start_(start),
      target_(target) {}

void ImageRegionAnimation::Step(uintptr_t, uintptr_t) {
  if (plane_ == nullptr) return;
  const float p = this->timer() != nullptr ? this->timer()->value() : 1.0f;
  plane_->SetTexRegion(start_ * (1.0f - p) + target_ * p);
}

}  // namespace qel::widget
