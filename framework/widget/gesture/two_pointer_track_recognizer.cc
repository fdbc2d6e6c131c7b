/*
 * Runs a two-pointer gesture from the channels' pointer mask. Each StepPointers call picks the two
 * lowest pointers, refreshes the start position of one that changed, and then steps a state
 * machine on the pointer count and on whether another listener holds either channel. Events go out
 * through Emit, while the returned bits claim the capture or report giving up.
 */
#include "framework/widget/gesture/two_pointer_track_recognizer.h"

#include <bit>

#include "framework/widget/input/listener_table.h"

namespace qel::widget {

void TwoPointerTrackParams::Clamp() { ClampGestureValue(threshold, 2.0f, 3.3f); }

TwoPointerTrackRecognizer::TwoPointerTrackRecognizer(int32_t panel, int32_t pointer_index,
                                                     uintptr_t listener_id)
    : MultiPointerRecognizer(panel, pointer_index, listener_id, 2) {}

TwoPointerTrackRecognizer::~TwoPointerTrackRecognizer() {
  // State 2 reports a foreign capture before the end; state 3 already reported its suspension and
  // sends only the end.
  const bool other = EitherCaptured();
  if (state_ == 2) {
    if (other) (void)Emit(kGestureTwoPointerSuspended, first_, second_, 0, 0);
    (void)Emit(kGestureTwoPointerEnd, first_, second_, 0, 0);
  } else if (state_ == 3) {
    (void)Emit(kGestureTwoPointerEnd, first_, second_, 0, 0);
  }
}

void TwoPointerTrackRecognizer::SetParameters(const GestureParams* params) {
  if (const auto* p = GestureParamsAs<TwoPointerTrackParams>(params); p != nullptr) params_ = *p;
}

bool TwoPointerTrackRecognizer::EitherCaptured() const {
  return IsChannelCaptured(first_, true) || IsChannelCaptured(second_, true);
}

uint32_t TwoPointerTrackRecognizer::StepPointers(uint32_t tracked, uint32_t previous,
                                                 int32_t added) {
  // The end events name the pair that was tracked. With mask 0b10100 the pair is 2 and 4; once 2
  // lifts it reads 4 and -1, yet the end still goes out for 2 and 4.
  const int32_t old1 = first_;
  const int32_t old2 = second_;
  first_ = FindNthSetBit(tracked_mask_, 0);
  second_ = FindNthSetBit(tracked_mask_, 1);
  if (first_ < 0 && old1 < 0) {
    state_ = 0;
    return kGestureGiveUp;
  }
  const TouchEvent* record1 = ReadRecord(first_ >= 0 ? first_ : old1);
  const TouchEvent* record2 = ReadRecord(second_ >= 0 ? second_ : old2);
  const bool switched1 = first_ != old1 && record1 != nullptr;
  const bool switched2 = second_ != old2 && record2 != nullptr;
  if (switched1) {
    first_start_x_ = record1->x;
    first_start_y_ = record1->y;
  }
  if (switched2) {
    second_start_x_ = record2->x;
    second_start_y_ = record2->y;
  }
  const bool other = EitherCaptured();
  const int32_t count = std::popcount(tracked_mask_);
  uint32_t result = kListenerHandled;
  switch (state_) {
    case 0:
      if (IsTouching(record1)) {
        state_ = 1;
      } else {
        result = kGestureGiveUp;
      }
      break;
    case 1:
      if (count < 1) {
        result = kGestureGiveUp;
      } else if (count >= 2 && !other) {
        state_ = 2;
        (void)Emit(kGestureTwoPointerStart, first_, second_, 0, 0);
        result = kListenerCapture;
      }
      break;
    case 2:
      if (other) {
        state_ = 3;
        if (count == 0) {
          (void)Emit(kGestureTwoPointerSuspended, old1, old2, 0, 0);
        } else {
          (void)Emit(kGestureTwoPointerSuspended, first_, second_, 0, 0);
        }
      } else if (count >= 2) {
        // A lower pointer shifts the pair: when 0 lands beside 2 and 4, the pair becomes 0 and 2,
        // both count as switched, and the resume precedes the move.
        if (switched1 || switched2) (void)Emit(kGestureTwoPointerResumed, first_, second_, 0, 0);
        (void)Emit(kGestureTwoPointerMove, first_, second_, 0, 0);
        // Claimed again on each tracking step, because the table drops its capture owners when it
        // resets the channels.
        result = kListenerCapture;
      } else if (count == 1) {
        state_ = 1;
        (void)Emit(kGestureTwoPointerEnd, old1, old2, 0, 0);
      } else {
        state_ = 0;
        (void)Emit(kGestureTwoPointerEnd, old1, old2, 0, 0);
        result = kGestureGiveUp;
      }
      break;
    case 3:
      if (count < 1) {
        state_ = 0;
        (void)Emit(kGestureTwoPointerEnd, old1, old2, 0, 0);
        result = kGestureGiveUp;
      } else if (count >= 2 && !other) {
        state_ = 2;
        (void)Emit(kGestureTwoPointerResumed, first_, second_, 0, 0);
        result = kListenerCapture;
      }
      break;
    default:
      break;
  }
  // State 1 gives up without changing the state itself, so this returns it to idle.
  if ((result & kGestureGiveUp) != 0) state_ = 0;
  return result;
}

}  // namespace qel::widget
