/*
 * Turns a press that stays in place into hold events with a small state machine advanced by Step.
 * Idle records where and when the touch was first seen, pressed waits for holdTime, and holding
 * posts repeats timed from the previous one. HasMoved decides in the last two whether the pointer
 * has left.
 */
#include "framework/widget/gesture/hold_recognizer.h"

#include "framework/runtime/time/elapsed_clock.h"

namespace qel::widget {

void HoldParams::Clamp() {
  ClampGestureValue(tolerance, 2.0f, 3.3f);
  ClampGestureValue(holdTime, 400u, 1100u);
}

HoldRecognizer::HoldRecognizer(int32_t panel, int32_t pointer_index, uintptr_t listener_id)
    : GestureRecognizer(panel, pointer_index, listener_id), start_time_(GetSystemTimeBase()) {}

HoldRecognizer::~HoldRecognizer() {
  // Closes a hold that is still open. Emit works here because the base part, with the table and
  // listener id, is destroyed only after this body.
  if (state_ == 2) (void)Emit(kGestureHoldEnd, start_x_, start_y_, 0, 0);
}

void HoldRecognizer::SetParameters(const GestureParams* params) {
  if (const HoldParams* p = GestureParamsAs<HoldParams>(params); p != nullptr) params_ = *p;
}

bool HoldRecognizer::HasMoved(int32_t x, int32_t y) const {
  // Leaving takes both tests. With tolerance 3 and a unit of 10 pixels, 31 pixels away counts as
  // moved unless the area still holds the point.
  return SquaredDistance(x, y, start_x_, start_y_) > SquaredUnits(params_.tolerance) &&
         !GestureAreaHolds(params_.area, x, y);
}

uint32_t HoldRecognizer::Step(int32_t channel) {
  if (IsChannelCaptured(pointer_index_, false)) {
    state_ = 0;
    return kGestureGiveUp;
  }
  record_ = ReadRecord(channel);
  const auto [s, x, y, now] = SampleOf(record_);
  const bool pressed_or_released = s == kTouchStateDown || s == kTouchStateUp;
  switch (state_) {
    case 0:
      // A touch already in its move state also starts a press, so the recognizer may join
      // mid-touch.
      if (IsTouching(record_)) {
        start_x_ = x;
        start_y_ = y;
        state_ = 1;
        start_time_ = now;
      }
      return kListenerHandled;
    case 1:
      if (s == kTouchStateMove) {
        if (HasMoved(x, y)) {
          state_ = 0;
          return kGestureGiveUp;
        }
        if (ElapsedMilliseconds(now, start_time_) > params_.holdTime) {
          (void)Emit(kGestureHoldStart, start_x_, start_y_, 0, 0);
          // The state stays 1, so no hold end follows. finalResult has to remove the recognizer,
          // or the next move step posts hold start again.
          if (repeat_ == 0) return params_.finalResult;
          start_time_ = now;
          state_ = 2;
          return kGestureOnlyThis;
        }
        return kListenerHandled;
      }
      if (pressed_or_released) {
        state_ = 0;
        return kGestureGiveUp;
      }
      return kListenerHandled;
    case 2:
      if (s == kTouchStateMove) {
        if (HasMoved(x, y)) {
          (void)Emit(kGestureHoldEnd, start_x_, start_y_, 0, 0);
          // Back to idle, so that the destructor does not post a second hold end.
          state_ = 0;
          return kGestureDone;
        }
        if (ElapsedMilliseconds(now, start_time_) > params_.repeatInterval) {
          (void)Emit(kGestureHoldRepeat, start_x_, start_y_, 0, 0);
          start_time_ = now;
        }
        return kListenerHandled;
      }
      if (pressed_or_released) {
        (void)Emit(kGestureHoldEnd, start_x_, start_y_, 0, 0);
        state_ = 0;
        return kGestureDone;
      }
      return kListenerHandled;
    default:
      return kListenerHandled;
  }
}

}  // namespace qel::widget
