// ScalarAnimation: the animation of a one-float property (show ratio,
// alpha). It steps as VectorAnimation does, without the orientation, quaternion
// and hold rules.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/widget/animation/hermite.h"
#include "framework/widget/animation/property_descriptor.h"
#include "framework/widget/animation/widget_animation.h"

namespace qel::widget {

class ScalarAnimation : public WidgetAnimation {
 public:
  ScalarAnimation(std::unique_ptr<Timer> timer, WidgetBase* widget_value,
                  AnimationCallback step_callback, AnimationCallback end_callback,
                  uintptr_t user_word, const PropertyDescriptor* descriptor_value,
                  float start_value, float target_value);

  void Step(uintptr_t a, uintptr_t b) override;
  const float* GetTargetScalar() const override { return &target; }
  const float* GetStartScalar() const override { return &start; }
  void GetCurve(float* t0, float* t1) const;
  void SetCurve(float t0, float t1);

  float start;
  float target;
  std::unique_ptr<HermiteTangents<float>> curve;
  const PropertyDescriptor* descriptor;
};

}  // namespace qel::widget
