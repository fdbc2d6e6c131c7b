/*
 * Counts press and release pairs of one pad button and posts the count. Step compares this frame's
 * mask with the last one to find the edges, while start_time_ measures the press in state 1 and
 * the gap in state 2. PostTaps chooses the event by the count.
 */
#include "framework/widget/gesture/pad_tap_recognizer.h"

#include "framework/runtime/time/elapsed_clock.h"
#include "framework/widget/gesture/gesture_recognizer.h"

namespace qel::widget {

void PadTapParams::Clamp() {
  ClampGestureValue(laterPressLimit, 400u, 1100u);
  ClampGestureValue(multiTapInterval, 200u, 400u);
}

PadTapRecognizer::PadTapRecognizer(int32_t port, uintptr_t listener_id)
    : PadGestureRecognizer(port, listener_id), start_time_(GetSystemTimeBase()) {}

void PadTapRecognizer::SetParameters(const GestureParams* params) {
  if (const PadTapParams* p = GestureParamsAs<PadTapParams>(params); p != nullptr) {
    params_.laterPressLimit = p->laterPressLimit;
    params_.multiTapInterval = p->multiTapInterval;
  }
}

void PadTapRecognizer::PostTaps(uint32_t count) {
  if (count == 1) {
    (void)Emit(kGestureTap, buttons_, 1, 0);
  } else {
    (void)Emit(kGestureMultiTap, buttons_, count, 0);
  }
}

uint32_t PadTapRecognizer::Step(const PadState& current, const PadState& previous) {
  const uint64_t now = GetSystemTimeBase();
  const uint32_t cur = current.buttons;
  const uint32_t prev = previous.buttons;
  switch (state_) {
    case 0:
      if (cur != 0) {
        buttons_ = cur;
        state_ = 1;
        tap_count_ = 0;
        start_time_ = now;
      }
      break;
    case 1:
      // True when exactly the remembered mask was released in this frame; other buttons pressed
      // meanwhile do not matter.
      if ((prev & ~cur) == buttons_) {
        if (wanted_taps_ > 1 && ElapsedMilliseconds(now, start_time_) > params_.laterPressLimit) {
          return kGestureGiveUp;
        }
        state_ = 2;
        ++tap_count_;
        // With wanted_taps_ 1 the first release reports at once; with 0 the count does not match,
        // so the report waits for the interval in state 2.
        if (tap_count_ == wanted_taps_) {
          PostTaps(tap_count_);
          return kGestureDone;
        }
        pending_taps_ = tap_count_;
        start_time_ = now;
      }
      break;
    case 2:
      // The press is tested first: one that arrives past the interval gives up, and the pending
      // taps are not posted.
      if ((cur & ~prev) == buttons_) {
        if (ElapsedMilliseconds(now, start_time_) > params_.multiTapInterval) return kGestureGiveUp;
        state_ = 1;
        start_time_ = now;
      } else if (ElapsedMilliseconds(now, start_time_) > params_.multiTapInterval) {
        PostTaps(pending_taps_);
        return kGestureDone;
      }
      break;
    default:
      break;
  }
  return kListenerHandled;
}

}  // namespace qel::widget
