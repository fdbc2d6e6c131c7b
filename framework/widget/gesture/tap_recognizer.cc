/*
 * Follows one pointer through press, release and the wait for the next press, and posts taps when
 * the count is complete or the wait runs out. Step reads the record anew each time; start_x_,
 * start_y_ and start_time_ belong to the latest press or release, so their meaning changes with
 * state_. A captured channel ends the gesture in whatever state it is, without an event.
 */
#include "framework/widget/gesture/tap_recognizer.h"

#include "framework/runtime/time/elapsed_clock.h"

namespace qel::widget {

void TapParams::Clamp() {
  ClampGestureValue(tolerance, 2.0f, 3.3f);
  ClampGestureValue(laterPressLimit, 400u, 1100u);
  ClampGestureValue(tapDistance, 4.0f, 10.0f);
  ClampGestureValue(longPressTime, 200u, 400u);
  ClampGestureValue(multiTapInterval, 200u, 400u);
}

TapRecognizer::TapRecognizer(int32_t panel, int32_t pointer_index, uintptr_t listener_id)
    : GestureRecognizer(panel, pointer_index, listener_id), start_time_(GetSystemTimeBase()) {}

void TapRecognizer::SetParameters(const GestureParams* params) {
  if (const TapParams* p = GestureParamsAs<TapParams>(params); p != nullptr) params_ = *p;
}

uint8_t TapRecognizer::IsMovedAway(int32_t x, int32_t y) const {
  // Both sides are squared, which spares a root; a point exactly on the circle still counts as
  // inside.
  if (!(SquaredDistance(x, y, start_x_, start_y_) > SquaredUnits(params_.tolerance))) return 0;
  if (tap_count_ != 0) return 1;
  return GestureAreaHolds(params_.area, x, y) ? 0 : 1;
}

void TapRecognizer::PostTaps(uint32_t count, int32_t x, int32_t y) {
  if (count == 1) {
    (void)Emit(kGestureTap, x, y, 1, 0);
  } else {
    (void)Emit(kGestureMultiTap, x, y, count, 0);
  }
}

uint32_t TapRecognizer::Step(int32_t channel) {
  if (IsChannelCaptured(pointer_index_, false)) {
    return kGestureGiveUp;
  }
  record_ = ReadRecord(channel);
  const auto [s, x, y, now] = SampleOf(record_);
  switch (state_) {
    case 0:
      if (IsTouching(record_)) {
        start_x_ = x;
        start_y_ = y;
        state_ = 1;
        tap_count_ = 0;
        start_time_ = now;
      }
      return kListenerHandled;
    case 1:
      if (s == kTouchStateMove) {
        if (IsMovedAway(x, y) != 0) {
          (void)Emit(kGestureTapCancelled, start_x_, start_y_, 0, 0);
          return kGestureGiveUp;
        }
        if (wanted_taps_ > 1 && long_pressed_ == 0 &&
            ElapsedMilliseconds(now, start_time_) > params_.longPressTime) {
          // The flag is set during later taps too, although only the first posts the event, and it
          // makes the next accepted release report at once.
          long_pressed_ = 1;
          if (tap_count_ == 0) (void)Emit(kGestureLongPress, start_x_, start_y_, 0, 0);
        }
        return kListenerHandled;
      }
      if (s == kTouchStateUp) {
        if (IsMovedAway(x, y) != 0) {
          (void)Emit(kGestureTapCancelled, start_x_, start_y_, 0, 0);
          return kGestureGiveUp;
        }
        // The first press has no such limit: held 600 ms under a limit of 500 it still counts,
        // while a second one gives up.
        if (wanted_taps_ > 1 && tap_count_ != 0 &&
            ElapsedMilliseconds(now, start_time_) > params_.laterPressLimit) {
          return kGestureGiveUp;
        }
        state_ = 2;
        ++tap_count_;
        // The release point becomes the reference for the distance of the next press and the place
        // of a late report.
        start_x_ = x;
        start_y_ = y;
        if (tap_count_ == wanted_taps_ || long_pressed_ != 0) {
          PostTaps(tap_count_, x, y);
          return kGestureDone;
        }
        pending_taps_ = tap_count_;
        start_time_ = now;
      }
      return kListenerHandled;
    case 2:
      if (s == kTouchStateDown) {
        if (SquaredDistance(x, y, start_x_, start_y_) > SquaredUnits(params_.tapDistance)) {
          return kGestureGiveUp;
        }
        if (ElapsedMilliseconds(now, start_time_) > params_.multiTapInterval) {
          return kGestureGiveUp;
        }
        start_x_ = x;
        start_y_ = y;
        state_ = 1;
        start_time_ = now;
        return kListenerHandled;
      }
      // Reached without a new press: with pending_taps_ 1 this posts a single tap at the last
      // release point.
      if (ElapsedMilliseconds(now, start_time_) > params_.multiTapInterval) {
        PostTaps(pending_taps_, start_x_, start_y_);
        return kGestureDone;
      }
      return kListenerHandled;
    default:
      return kListenerHandled;
  }
}

}  // namespace qel::widget
