/*
 * Tracks the motion of one finger while other fingers may rest on the panel. StepPointers saves
 * the last motion record, lets SingleFingerMotion fill a new one from the velocities, adds its
 * displacement to the sums and then steps the state. Tracking starts once the sums exceed the
 * start distance, and GetTrackState hands out the motion behind the events. The thresholds scale
 * with unit_, read in the constructor.
 */
#include "framework/widget/gesture/touch_track_recognizer_b.h"

#include <bit>

#include "framework/runtime/input/touch_panel.h"
#include "framework/runtime/timer/frame_timer.h"

namespace qel::widget {
namespace {

// A speed, on the scale that FastestPointer gives after its factor of 1000; the next two are
// distances. Each is multiplied by unit_ before use.
constexpr float kMovingUnits = 8.0f;
constexpr float kNearUnits = 35.0f;
constexpr float kStartUnits = 5.0f;
constexpr uint64_t kVelocityWindowMs = 50;

}  // namespace

TouchTrackRecognizerB::TouchTrackRecognizerB(int32_t panel, int32_t pointer_index,
                                             uintptr_t listener_id)
    : MultiPointerRecognizer(panel, pointer_index, listener_id, 8) {
  last_result_ = kListenerHandled;
  (void)SetPointerMask(channel_mask_);
  float report[6] = {};
  TouchPanel::GetReport(kTouchPanelFront, report);
  unit_ = report[0];
}

bool TouchTrackRecognizerB::AnyCapturedByOther(uint32_t tracked) const {
  for (int32_t i = 0; i < 8; ++i) {
    if ((tracked & (1u << i)) != 0 && IsChannelCaptured(i, true)) return true;
  }
  return false;
}

TouchTrackRecognizerB::~TouchTrackRecognizerB() {
  // State 3 has already posted its suspension, so only an open track posts here.
  if (state_ != 2) return;
  (void)Emit(AnyCapturedByOther(tracked_mask_) ? kGestureTrackSuspended : kGestureTrackEnd, 0, 0,
             0, 0);
}

int32_t TouchTrackRecognizerB::FastestPointer(float vx[8], float vy[8]) const {
  int32_t fastest = -1;
  float best = 0.0f;
  for (int32_t i = 0; i < 8; ++i) {
    vx[i] = vy[i] = 0.0f;
    if ((tracked_mask_ & (1u << i)) == 0) continue;
    float x = 0.0f;
    float y = 0.0f;
    if (TouchPanel::GetVelocityCentred(panel_, i, kVelocityWindowMs, &x, &y) < 0) continue;
    vx[i] = x * 1000.0f;
    vy[i] = y * 1000.0f;
    const float s = vx[i] * vx[i] + vy[i] * vy[i];
    // Strict against a start of 0: pointers at rest leave -1, and on equal speeds the lower index
    // stays.
    if (s > best) {
      best = s;
      fastest = i;
    }
  }
  return fastest;
}

int32_t TouchTrackRecognizerB::SingleFingerMotion(float* frame_dx, float* frame_dy, float* vx,
                                                  float* vy) {
  *frame_dx = *frame_dy = *vx = *vy = 0.0f;
  moving_mask_ = 0;
  float vxs[8];
  float vys[8];
  const int32_t f = FastestPointer(vxs, vys);
  if (f < 0) return 0;
  const float moving = kMovingUnits * unit_;
  for (int32_t i = 0; i < 8; ++i) {
    if ((tracked_mask_ & (1u << i)) == 0) continue;
    if (!(vxs[i] * vxs[i] + vys[i] * vys[i] > moving * moving)) continue;
    // f is the fastest, so another pointer above the limit means that two fingers move, and the
    // result is no motion.
    if (i != f) {
      moving_mask_ = 0;
      *vx = *vy = 0.0f;
      return 0;
    }
    moving_mask_ = 1u << f;
    *vx = vxs[f];
    *vy = vys[f];
  }
  if (moving_mask_ == 0) return 0;
  const TouchEvent* at = ReadRecord(f);
  const float near = kNearUnits * unit_;
  for (int32_t i = 0; i < 8 && at != nullptr; ++i) {
    if (i == f || (tracked_mask_ & (1u << i)) == 0) continue;
    // Only a finger that touches has a position.
    const TouchEvent* r = ReadRecord(i);
    // A finger resting close to the moving one also blocks it: with unit_ 2, one nearer than 70
    // does.
    if (IsTouching(r) && SquaredDistance(r->cx, r->cy, at->cx, at->cy) < near * near) {
      moving_mask_ = 0;
      *vx = *vy = 0.0f;
      return 0;
    }
  }
  // The displacement is speed times frame time, not a difference of positions: 300 over 0.02 gives
  // 6.
  const float frame = FramePeriod * FrameStepFactor();
  *frame_dx = *vx * frame;
  *frame_dy = *vy * frame;
  return 1;
}

uint32_t TouchTrackRecognizerB::StepPointers(uint32_t tracked, uint32_t previous, int32_t added) {
  const bool other = AnyCapturedByOther(tracked);
  const int32_t count = std::popcount(tracked);
  // Copied before the call below overwrites it, since GetTrackState answers with the copy outside
  // state 2.
  for (int32_t i = 0; i < 4; ++i) previous_motion_record_[i] = motion_record_[i];
  const bool moving = SingleFingerMotion(&motion_record_[0], &motion_record_[1],
                                         &motion_record_[2], &motion_record_[3]) != 0;
  // A frame without motion adds 0, so the sums survive a pause in state 1.
  accum_x_ += motion_record_[0];
  accum_y_ += motion_record_[1];
  const float start = kStartUnits * unit_;
  switch (state_) {
    case 0:
      if (count == 0) return kGestureGiveUp;
      state_ = 1;
      return kListenerHandled;
    case 1:
      if (count == 0) return kGestureGiveUp;
      // With unit_ 2 the distance must exceed 10: sums of 6 and 8 give 100 against 100 and do not
      // start yet.
      if (!other && moving && accum_x_ * accum_x_ + accum_y_ * accum_y_ > start * start) {
        state_ = 2;
        (void)Emit(kGestureTrackStart, 0, 0, 0, 0);
        return kListenerCapture;
      }
      return kListenerHandled;
    case 2:
      if (count == 0) {
        state_ = 0;
        accum_x_ = accum_y_ = 0.0f;
        (void)Emit(other ? kGestureTrackSuspended : kGestureTrackEnd, 0, 0, 0, 0);
        return kGestureGiveUp | kListenerCapture;
      }
      if (other) {
        accum_x_ = accum_y_ = 0.0f;
        state_ = 3;
        (void)Emit(kGestureTrackSuspended, 0, 0, 0, 0);
        return kListenerCapture;
      }
      if (moving) {
        (void)Emit(kGestureTrackMove, 0, 0, 0, 0);
        return kListenerCapture;
      }
      // One step without motion ends the track, and the cleared sums demand the full start
      // distance again.
      state_ = 1;
      accum_x_ = accum_y_ = 0.0f;
      (void)Emit(kGestureTrackEnd, 0, 0, 0, 0);
      return kListenerCapture;
    case 3:
      if (count == 0) return kGestureGiveUp | kListenerCapture;
      if (!other && moving) {
        state_ = 2;
        (void)Emit(kGestureTrackResumed, 0, 0, 0, 0);
      }
      return kListenerCapture;
    default:
      return kListenerHandled;
  }
}

int32_t TouchTrackRecognizerB::GetTrackState(float* a, float* b, float* c, float* d) const {
  const float* source = nullptr;
  // In the step that ends a track for lack of motion the current record is zero, so the previous
  // one gives the last motion.
  if (state_ == 2) {
    source = motion_record_;
  } else if (state_ == 0 || state_ == 1 || state_ == 3) {
    source = previous_motion_record_;
  }
  if (source == nullptr) {
    *a = *b = *c = *d = 0.0f;
    return 0;
  }
  *a = source[0];
  *b = source[1];
  *c = source[2];
  *d = source[3];
  return 1;
}

}  // namespace qel::widget
