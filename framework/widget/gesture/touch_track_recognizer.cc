/*
 * Steps a single-pointer track and posts its start, moves, pauses and end. StepPointers takes the
 * lowest followed pointer as pointer_index_, compares it with the one before, and feeds capture,
 * count and distance into the state switch. States 2 and 3 stand for a start whose end is yet to
 * be posted, which is what the destructor relies on.
 */
#include "framework/widget/gesture/touch_track_recognizer.h"

#include <bit>

namespace qel::widget {
namespace {

// countr_zero gives 32 for an empty mask, hence the separate -1; 0b0100 gives 2.
int32_t LowestBit(uint32_t mask) { return mask == 0 ? -1 : std::countr_zero(mask); }

}  // namespace

void TrackParams::Clamp() { ClampGestureValue(startThreshold, 0.0f, 3.3f); }

TouchTrackRecognizer::TouchTrackRecognizer(int32_t panel, int32_t pointer_index,
                                           uintptr_t listener_id)
    : MultiPointerRecognizer(panel, pointer_index, listener_id, 1) {}

TouchTrackRecognizer::~TouchTrackRecognizer() {
  const bool other = IsChannelCaptured(pointer_index_, true);
  if (state_ == 2) {
    // State 2 has not yet reported the capture, so the suspension goes out before the end; state 3
    // has.
    if (other) (void)Emit(kGestureTrackSuspended, pointer_index_, 0, 0, 0);
    (void)Emit(kGestureTrackEnd, pointer_index_, 0, 0, 0);
  } else if (state_ == 3) {
    (void)Emit(kGestureTrackEnd, pointer_index_, 0, 0, 0);
  }
}

void TouchTrackRecognizer::SetParameters(const GestureParams* params) {
  if (const TrackParams* p = GestureParamsAs<TrackParams>(params); p != nullptr) params_ = *p;
}

uint32_t TouchTrackRecognizer::StepPointers(uint32_t tracked, uint32_t previous, int32_t added) {
  const int32_t old = pointer_index_;
  pointer_index_ = LowestBit(tracked_mask_);
  if (pointer_index_ < 0 && old < 0) {
    state_ = 0;
    return kGestureGiveUp;
  }
  // When the last pointer has gone, the record of the old index is read instead.
  const TouchEvent* record = ReadRecord(pointer_index_ >= 0 ? pointer_index_ : old);
  const bool switched = pointer_index_ != old && record != nullptr;
  if (switched) {
    // The distance is measured from the new pointer's position, not from where the old one went
    // down.
    start_x_ = record->x;
    start_y_ = record->y;
  }
  const bool other = IsChannelCaptured(pointer_index_, true);
  const int32_t count = std::popcount(tracked_mask_);
  uint32_t result = kListenerHandled;
  switch (state_) {
    case 0:
      if (IsTouching(record)) {
        start_x_ = record->x;
        start_y_ = record->y;
        state_ = 1;
      } else {
        result = kGestureGiveUp;
      }
      break;
    case 1:
      if (count < 1) {
        result = kGestureGiveUp;
      } else if (!other && record != nullptr &&
                 (SquaredDistance(record->x, record->y, start_x_, start_y_) >=
                      SquaredUnits(params_.startThreshold) ||
                  switched)) {
        state_ = 2;
        (void)Emit(kGestureTrackStart, pointer_index_, 0, 0, 0);
        result = kGestureClaim;
      }
      break;
    case 2:
      if (other) {
        state_ = 3;
        // Restoring the index lets the next step pass the early return above and post the end in
        // state 3.
        if (count < 1) pointer_index_ = old;
        (void)Emit(kGestureTrackSuspended, pointer_index_, 0, 0, 0);
      } else if (count < 1) {
        pointer_index_ = old;
        state_ = 0;
        (void)Emit(kGestureTrackEnd, old, 0, 0, 0);
        result = kGestureGiveUp;
      } else {
        if (switched) (void)Emit(kGestureTrackResumed, pointer_index_, 0, 0, 0);
        (void)Emit(kGestureTrackMove, pointer_index_, 0, 0, 0);
      }
      break;
    case 3:
      if (count < 1) {
        state_ = 0;
        (void)Emit(kGestureTrackEnd, old, 0, 0, 0);
        result = kGestureGiveUp;
      } else if (!other) {
        state_ = 2;
        (void)Emit(kGestureTrackResumed, pointer_index_, 0, 0, 0);
      }
      break;
    default:
      break;
  }
  captured_by_other_ = other ? 1 : 0;
  if ((result & kGestureGiveUp) != 0) state_ = 0;
  return result;
}

}  // namespace qel::widget
