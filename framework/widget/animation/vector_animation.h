// VectorAnimation: the animation of a four-float property. Each step
// interpolates from start to target by the timer's value: linearly per
// component, along a Hermite curve when the animation carries tangents
// (hand-over and chaining set them), spherically for the quaternion rotation; a
// finished animation applies exactly its target.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/widget/animation/hermite.h"
#include "framework/widget/animation/property_descriptor.h"
#include "framework/widget/animation/widget_animation.h"

namespace qel::widget {

class VectorAnimation : public WidgetAnimation {
 public:
  // key = the descriptor's key (0xFFFF without one).
  VectorAnimation(std::unique_ptr<Timer> timer, WidgetBase* widget_value,
                  AnimationCallback step_callback, AnimationCallback end_callback,
                  uintptr_t user_word, const PropertyDescriptor* descriptor_value,
                  const Vector4& start_value, const Vector4& target_value);

  void Step(uintptr_t a, uintptr_t b) override;
  const Vector4* GetTargetVector() const override { return &target; }
  const Vector4* GetStartVector() const override { return &start; }

  // The two tangents, zero without a curve.
  void GetCurve(Vector4* t0, Vector4* t1) const;
  void SetCurve(const Vector4& t0, const Vector4& t1);

  // Each of x, y, z of start becomes start - 2π (start > 0) or start + 2π
  // when that is at least as near target.
  static void ChooseShortestAngles(Vector4& start_angles, const Vector4& target_angles);
  // x, y, z reduced into (-2π, 2π) by removing whole turns.
  static Vector4 WrapAngles(const Vector4& angles);

  Vector4 start;
  Vector4 target;
  std::unique_ptr<HermiteTangents<Vector4>> curve;
  const PropertyDescriptor* descriptor;

 private:
  void RetargetToOrientation();
};

}  // namespace qel::widget
