/*
 * Moves a one-float property of a widget from start to target as a timer runs. The key comes from
 * the descriptor, and a step either hands the frame to the step callback or computes a value,
 * linear or Hermite, and writes it through the scalar setter.
 */
#include "framework/widget/animation/scalar_animation.h"

#include "framework/runtime/timer/timer.h"

namespace qel::widget {

ScalarAnimation::ScalarAnimation(std::unique_ptr<Timer> timer, WidgetBase* widget_value,
                                 AnimationCallback step_callback, AnimationCallback end_callback,
                                 uintptr_t user_word, const PropertyDescriptor* descriptor_value,
                                 float start_value, float target_value)
    : WidgetAnimation(std::move(timer), widget_value, step_callback, end_callback, user_word),
      start(start_value),
      target(target_value),
      descriptor(descriptor_value) {
  kind = kAnimationScalar;
  key = descriptor_value != nullptr ? descriptor_value->key : kAnimationKeyNone;
}

void ScalarAnimation::GetCurve(float* t0, float* t1) const {
  *t0 = curve != nullptr ? curve->t0 : 0.0f;
  *t1 = curve != nullptr ? curve->t1 : 0.0f;
}

void ScalarAnimation::SetCurve(float t0, float t1) {
  if (curve == nullptr) {
    if (auto made = MakeGlobal<HermiteTangents<float>>()) curve = made.Take();
  }
  // When the heap has no room the tangents are dropped and the animation goes on stepping
  // linearly.
  if (curve == nullptr) return;
  curve->t0 = t0;
  curve->t1 = t1;
}

void ScalarAnimation::Step(uintptr_t a, uintptr_t b) {
  if (widget == nullptr) return;
  Timer* own = timer();
  if (stepCallback != nullptr) {
    stepCallback(own, this, widget, reinterpret_cast<uintptr_t>(&start), userWord);
    return;
  }
  if (descriptor == nullptr || descriptor->getScalar == nullptr) return;
  // The start given to the constructor may be stale after a wait in the queue, so the live value
  // replaces it.
  if (own != nullptr && own->IsStarted()) start = descriptor->getScalar(this);
  const float v = own != nullptr ? own->GetValue().x : 1.0f;
  // Linear example: start 0.2, target 1.0 and v 0.5 give 0.6.
  float value = curve != nullptr ? Hermite(start, target, curve->t0, curve->t1, v)
                                 : start + (target - start) * v;
  if (own != nullptr && own->GetState() == kTimerStateEnded) value = target;
  if (descriptor->setScalar != nullptr) descriptor->setScalar(this, value);
}

}  // namespace qel::widget
