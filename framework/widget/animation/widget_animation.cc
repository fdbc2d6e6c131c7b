/*
 * Base of the widget animations: it hands its timer to the listener base and passes timer, widget
 * and user word to the callbacks. Whether a layout pass is running is sampled at construction, not
 * at each step.
 */
#include "framework/widget/animation/widget_animation.h"

#include "framework/widget/event/layout_pass.h"

namespace qel::widget {

WidgetAnimation::WidgetAnimation(std::unique_ptr<Timer> timer, WidgetBase* widget_value,
                                 AnimationCallback step_callback, AnimationCallback end_callback,
                                 uintptr_t user_word)
    : TimerListener(std::move(timer)),
      userWord(user_word),
      widget(widget_value),
      stepCallback(step_callback),
      endCallback(end_callback),
      isExplicit(LayoutPassFlag::IsSet() != 0 ? 0 : 1) {}

// The user word is the fourth argument here and the last is 0.
void WidgetAnimation::Step(uintptr_t a, uintptr_t b) {
  if (stepCallback != nullptr) stepCallback(timer(), this, widget, userWord, 0);
}

void WidgetAnimation::End(uintptr_t a, uintptr_t b) {
  if (endCallback != nullptr) endCallback(timer(), this, widget, userWord, 0);
}

bool WidgetAnimation::IsRunning() const { return timer() != nullptr && timer()->IsRunning(); }

// The timer counts in seconds, so 0.25 gives 250.
float WidgetAnimation::DurationMs() const {
  return timer() != nullptr ? timer()->duration() * 1000.0f : 0.0f;
}

}  // namespace qel::widget
