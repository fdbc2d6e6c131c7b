/*
 * Plays a button part's frame strip in either direction by handing the widget a texture-frame
 * animation and its timer.
 */
#include "framework/widget/classes/button/button_frame_strip.h"

#include <memory>

#include "framework/runtime/timer/timer.h"
#include "framework/widget/base/widget_base.h"

namespace qel::widget {
namespace {

constexpr uint32_t kFramesMode = 1;

}  // namespace

void PlayButtonFrameStrip(WidgetBase* button, uint8_t slot_id, int32_t count, float frame_time_ms,
                          bool forward) {
  if (count <= 0) return;
  const int32_t from = forward ? 0 : count - 1;
  const int32_t to = forward ? count - 1 : 0;
  // Eight frames of 50 ms take 400 ms, running 0 to 7 forward and 7 to 0 backward.
  const float duration = frame_time_ms * static_cast<float>(count);
  std::unique_ptr<Timer> timer;
  // Without a positive duration, or when the timer cannot be made, the animation gets a null
  // timer.
  if (duration > 0.0f) {
    GlobalPtr<Timer> made_timer =
        MakeGlobal<Timer>(0, kTimerModeOnce, kTimerRepeatForever, duration, nullptr);
    timer = made_timer ? made_timer.Take() : nullptr;
  }
  (void)button->AnimateTextureFrames(slot_id, 1, count, 0.0f, from, to, std::move(timer),
                                     kFramesMode);
}

}  // namespace qel::widget
