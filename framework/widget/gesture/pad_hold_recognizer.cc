/*
 * Turns a held pad button into hold events with a small state machine. buttons_ keeps the mask of
 * the press, and start_time_ the moment from which the current wait counts, first for the hold,
 * then for each repeat. SetParameters can change the times between steps.
 */
#include "framework/widget/gesture/pad_hold_recognizer.h"

#include "framework/runtime/time/elapsed_clock.h"
#include "framework/widget/gesture/gesture_recognizer.h"

namespace qel::widget {

void PadHoldParams::Clamp() { ClampGestureValue(holdTime, 400u, 1100u); }

PadHoldRecognizer::PadHoldRecognizer(int32_t port, uintptr_t listener_id)
    : PadGestureRecognizer(port, listener_id), start_time_(GetSystemTimeBase()) {}

void PadHoldRecognizer::SetParameters(const GestureParams* params) {
  if (const PadHoldParams* p = GestureParamsAs<PadHoldParams>(params); p != nullptr) {
    params_.holdTime = p->holdTime;
    params_.repeatInterval = p->repeatInterval;
    params_.finalResult = p->finalResult;
  }
}

uint32_t PadHoldRecognizer::Step(const PadState& current, const PadState& previous) {
  const uint64_t now = GetSystemTimeBase();
  const uint32_t cur = current.buttons;
  switch (state_) {
    case 0:
      if (cur != 0) {
        buttons_ = cur;
        state_ = 1;
        start_time_ = now;
      }
      break;
    case 1:
      // The whole mask must stay equal: a second button added to the first ends the hold as a
      // release would.
      if (cur != buttons_) return kGestureGiveUp;
      if (ElapsedMilliseconds(now, start_time_) > params_.holdTime) {
        (void)Emit(kGestureHoldStart, buttons_, 0, 0);
        if (repeat_ == 0) return params_.finalResult;
        start_time_ = now;
        state_ = 2;
        return kGestureOnlyThis;
      }
      break;
    case 2:
      if (cur != buttons_) {
        (void)Emit(kGestureHoldEnd, buttons_, 0, 0);
        return kGestureDone;
      }
      if (ElapsedMilliseconds(now, start_time_) > params_.repeatInterval) {
        (void)Emit(kGestureHoldRepeat, buttons_, 0, 0);
        // Counting restarts from now, so a late step posts one repeat and does not catch up on
        // missed ones.
        start_time_ = now;
      }
      break;
    default:
      break;
  }
  return kListenerHandled;
}

}  // namespace qel::widget
