// OrientationAnimation: installs a widget's new per-orientation list of
// positions, sizes or Euler rotations on its first frame and then moves the
// widget from its current value to the record of the current orientation
// (the orientation retarget of VectorAnimation::Step picks the record).
#pragma once

#include <cstdint>
#include <memory>

#include "framework/widget/animation/vector_animation.h"

namespace qel::widget {

class OrientationAnimation : public VectorAnimation {
 public:
  // Copies `count` records (0..255).
  OrientationAnimation(std::unique_ptr<Timer> timer, WidgetBase* widget_value,
                       AnimationCallback end_callback, uintptr_t user_word,
                       const PropertyDescriptor* descriptor_value, const Vector4& current,
                       const OrientationRecord* records_value, int32_t count);

  void Step(uintptr_t a, uintptr_t b) override;

  std::unique_ptr<OrientationRecord[]> records;
  uint16_t recordCount = 0;
};

}  // namespace qel::widget
