/*
 * Recognizes a flick made by several pointers moving together and follows it as one motion. Each
 * step sorts the tracked pointers by touch state, and GroupMotion turns the velocity of the
 * fastest into a travel that is accumulated and sampled for straightness. StepPointers then runs
 * the state machine on that travel: a fast, straight start creates the motion object, enough
 * distance and speed make it a fling, and a broken stroke goes through Cancel back to pressed.
 * params_ is a working copy that ResetFlick renews from configured_, and press_time_ holds the
 * time of the previous step.
 */
#include "framework/widget/gesture/multi_flick_recognizer.h"

#include <bit>
#include <cmath>

#include "framework/runtime/input/drag_speed_tracker.h"
#include "framework/runtime/input/alt_drag_speed_tracker.h"
#include "framework/runtime/input/touch_panel.h"
#include "framework/runtime/time/elapsed_clock.h"
#include "framework/runtime/timer/frame_timer.h"

namespace qel::widget {
namespace {

// A group member that has not moved for longer than this leaves the group while the flick has not
// started.
constexpr float kRestMs = 100.0f;
constexpr float kGroupSpeedUnits = 6.0f;
// Compared with <=, so a pointer exactly 60 degrees off the fastest already counts as disagreeing.
constexpr float kGroupCosine = 0.5f;  // 60 degrees

// An empty mask gives -1, which the end events posted after the last release carry as x.
int32_t LowestBit(uint32_t mask) { return mask == 0 ? -1 : std::countr_zero(mask); }

}  // namespace

MultiFlickRecognizer::MultiFlickRecognizer(int32_t panel, int32_t pointer_index,
                                           uintptr_t listener_id)
    : FlickRecognizer(panel, pointer_index, listener_id, FlickParams::MultiPointerDefaults()),
      configured_(FlickParams::MultiPointerDefaults()) {
  max_pointers_ = 8;
  (void)SetPointerMask(channel_mask_);
  // A pointer that was down before construction may never be seen going down, so its
  // startTimeLimit runs from here.
  const uint64_t now = GetSystemTimeBase();
  for (int32_t i = 0; i < 8; ++i) {
    down_time_[i] = now;
    move_time_[i] = now;
  }
  last_motion_time_ = now;
}

void MultiFlickRecognizer::SetFlickParams(const FlickParams* params) {
  if (params == nullptr) return;
  // Goes to configured_ only. A stroke under way keeps its params_ until the next ResetFlick.
  configured_.AssignWithDefaults(*params, FlickParams::MultiPointerDefaults());
}

void MultiFlickRecognizer::GetFlickParams(FlickParams* out) {
  if (out != nullptr) *out = configured_;
}

void MultiFlickRecognizer::ResetFlick() {
  // Undoes whatever the last stroke changed in the working set, such as an either-axis mode locked
  // by Sample. The state, the motion object and the down times are left alone, so a pointer held
  // past startTimeLimit cannot rejoin after a reset.
  params_ = configured_;
  group_x_ = group_y_ = accum_x_ = accum_y_ = 0.0f;
  last_sample_x_ = last_sample_y_ = prev_sample_x_ = prev_sample_y_ = 0.0f;
  active_mask_ = 0;
  straight_ = 1;
  passed_ = 0;
}

void MultiFlickRecognizer::ClassifyPointers(uint32_t* began, uint32_t* continuing,
                                            uint32_t* ended) {
  *began = *continuing = *ended = 0;
  const uint64_t now = GetSystemTimeBase();
  for (int32_t i = 0; i < 8; ++i) {
    if ((tracked_mask_ & (1u << i)) == 0) continue;
    const TouchEvent* r = ReadRecord(i);
    if (r == nullptr) continue;
    if (r->state == kTouchStateDown) {
      *began |= 1u << i;
      // System time rather than the record's stamp, because MsSince measures against the present.
      down_time_[i] = now;
    } else if (r->state == kTouchStateMove) {
      *continuing |= 1u << i;
    } else if (r->state == kTouchStateUp) {
      *ended |= 1u << i;
    }
  }
}

int32_t MultiFlickRecognizer::PointerVelocities(float vx[8], float vy[8]) {
  int32_t fastest = -1;
  float best = 0.0f;
  for (int32_t i = 0; i < 8; ++i) {
    // Zeroed for untracked pointers too, so GroupMotion can read any index.
    vx[i] = vy[i] = 0.0f;
    if ((tracked_mask_ & (1u << i)) == 0) continue;
    Velocity(i, &vx[i], &vy[i]);
    const float s = vx[i] * vx[i] + vy[i] * vy[i];
    if (s > best) {
      best = s;
      fastest = i;
    }
  }
  return fastest;
}

// Answers 0 when no pointer of the mask moves, 1 when those that move agree, and 2 when one
// disagrees with the fastest. The fastest is chosen from all tracked pointers, in the mask or not.
// Travel comes from velocity instead of position, so a finger joining or leaving does not make the
// group jump.
int32_t MultiFlickRecognizer::GroupMotion(uint32_t mask, float* dx, float* dy) {
  previous_moving_mask_ = moving_mask_;
  moving_mask_ = 0;
  *dx = *dy = 0.0f;
  float vx[8];
  float vy[8];
  const int32_t f = PointerVelocities(vx, vy);
  if (f < 0) return 0;
  const float fastest = std::sqrt(vx[f] * vx[f] + vy[f] * vy[f]);
  const float moving = kGroupSpeedUnits * unit_;
  for (int32_t i = 0; i < 8; ++i) {
    if ((mask & (1u << i)) == 0) continue;
    const float s = vx[i] * vx[i] + vy[i] * vy[i];
    // Being strict, this also keeps s above zero for the division below.
    if (!(s > moving * moving)) continue;
    // Cosine of the angle to the fastest. Against (1000, 0), a pointer at (300, 400) gives 300000
    // / (1000 * 500) = 0.6 and agrees; (-300, 400) gives -0.6 and ends the call with 2.
    if ((vx[i] * vx[f] + vy[i] * vy[f]) / (fastest * std::sqrt(s)) <= kGroupCosine) {
      // With the mask empty, the pointers moving next frame count as newly moving and may join a
      // group.
      moving_mask_ = 0;
      return 2;
    }
    moving_mask_ |= 1u << i;
  }
  if (moving_mask_ == 0) return 0;
  // Scales pixels per second to this frame's travel: 1200 over a frame of 1/60 s is 20 pixels.
  const float frame = FramePeriod * FrameStepFactor();
  *dx = vx[f] * frame;
  *dy = vy[f] * frame;
  const uint64_t now = GetSystemTimeBase();
  for (int32_t i = 0; i < 8; ++i) {
    if ((moving_mask_ & (1u << i)) != 0) move_time_[i] = now;
  }
  return 1;
}

void MultiFlickRecognizer::Cancel(float gx, float gy, uint32_t code) {
  if (motion_ != nullptr) (void)motion_->End(gx, gy);
  ResetFlick();
  // Pressed, not given up: the fingers still down can start another flick.
  state_ = 1;
  (void)Emit(code, LowestBit(tracked_mask_), 0, 0, 0);
}

uint32_t MultiFlickRecognizer::StepPointers(uint32_t tracked, uint32_t previous, int32_t added) {
  const uint64_t now = GetSystemTimeBase();
  // The seconds since the previous step: 0 when the same frame is stepped
  // again, and then no speed is measured.
  const float step_seconds = now > press_time_ ? static_cast<float>(now - press_time_) / 1e6f : 0.0f;
  bool other = false;
  for (int32_t i = 0; i < 8; ++i) {
    // Only a capture by another listener counts, since this recognizer holds the channel itself
    // during a fling.
    if ((tracked & (1u << i)) != 0 && IsChannelCaptured(i, true)) other = true;
  }
  const int32_t count = std::popcount(tracked);
  const int32_t lowest = LowestBit(tracked);
  uint32_t began = 0;
  uint32_t continuing = 0;
  uint32_t ended = 0;
  ClassifyPointers(&began, &continuing, &ended);
  // Pointers that were lifted or have no touch leave the group before its motion is measured.
  active_mask_ &= began | continuing;
  float dx = 0.0f;
  float dy = 0.0f;
  int32_t g = 0;
  // Until the flick starts, every tracked pointer is tested for direction; afterwards only the
  // group's members are.
  if (state_ == 0 || state_ == 1) {
    g = GroupMotion(tracked, &dx, &dy);
  } else if (state_ == 2 || state_ == 3) {
    g = GroupMotion(active_mask_, &dx, &dy);
  } else {
    moving_mask_ = 0;
  }
  accum_x_ += dx;
  accum_y_ += dy;
  const float step = params_.sampleStep * unit_;
  {
    const float sx = accum_x_ - last_sample_x_;
    const float sy = accum_y_ - last_sample_y_;
    // With sampleStep 2 and a unit of 10, travel of (12, 16) since the last sample is exactly 20
    // pixels and waits, while (15, 15) is sampled. A last sample of (0, 0) stands for none yet, so
    // the first one has no turn test.
    if (sx * sx + sy * sy > step * step) {
      Sample(accum_x_, accum_y_, 0.0f, 0.0f, last_sample_x_ != 0.0f || last_sample_y_ != 0.0f);
    }
  }
  // The group position is zero until the flick starts, so these are absolute positions only in
  // states 2 and 3.
  const float gx = group_x_ + accum_x_;
  const float gy = group_y_ + accum_y_;
  uint32_t result = kListenerHandled;
  switch (state_) {
    case 0:
      if (count == 0) {
        result = kGestureGiveUp;
        break;
      }
      ResetFlick();
      state_ = 1;
      break;
    case 1: {
      if (count == 0) {
        result = kGestureGiveUp;
        break;
      }
      if (other || g == 2) {
        ResetFlick();
        break;
      }
      if (g != 1) break;
      for (int32_t i = 0; i < 8; ++i) {
        const uint32_t bit = 1u << i;
        // A pointer joins only on the step where it begins to move, and only soon enough after its
        // press.
        if ((moving_mask_ & bit) != 0 && (previous_moving_mask_ & bit) == 0 &&
            MsSince(down_time_[i]) < params_.startTimeLimit) {
          active_mask_ |= bit;
        }
      }
      for (int32_t i = 0; i < 8; ++i) {
        const uint32_t bit = 1u << i;
        if ((active_mask_ & bit) != 0 && MsSince(move_time_[i]) > kRestMs) active_mask_ &= ~bit;
      }
      if (active_mask_ == 0 || straight_ == 0) {
        ResetFlick();
        break;
      }
      // The same distance triggers the first sample, so no flick starts before its direction has
      // been checked.
      if (!(accum_x_ * accum_x_ + accum_y_ * accum_y_ > step * step)) break;
      if (!(step_seconds > 0.0f)) break;
      // A squared speed: 20 pixels in 1/60 s gives 1200 squared, which passes a start speed of 50
      // units at 10 pixels per unit, 500 squared.
      const float speed = (dx * dx + dy * dy) / (step_seconds * step_seconds);
      const float start_speed = params_.startSpeed * unit_;
      if (!(speed > start_speed * start_speed) || !(params_.area.GetWidth() > 0.0f) ||
          !(params_.area.GetHeight() > 0.0f)) {
        ResetFlick();
        break;
      }
      GlobalPtr<AltDragSpeedTracker> motion = MakeGlobal<AltDragSpeedTracker>(
          params_.axisMode, static_cast<uint32_t>(params_.limitMode),
          Vector2(params_.area.GetWidth(), params_.area.GetHeight()),
          Vector2(unit_, params_.motionParamA), params_.motionParamB);
      if (motion != nullptr) motion_ = motion.Take();  // none: given up below
      if (motion_ == nullptr || !motion_->IsValid()) {
        ResetFlick();
        break;
      }
      float sum_x = 0.0f;
      float sum_y = 0.0f;
      // At least 1, since an empty group was turned away above.
      const int32_t n = std::popcount(active_mask_);
      for (int32_t i = 0; i < 8; ++i) {
        if ((active_mask_ & (1u << i)) == 0) continue;
        if (const TouchEvent* r = ReadRecord(i); r != nullptr) {
          sum_x += static_cast<float>(r->cx);
          sum_y += static_cast<float>(r->cy);
        }
      }
      group_x_ = sum_x / static_cast<float>(n);
      group_y_ = sum_y / static_cast<float>(n);
      // Computed again because gx and gy were taken before the centre was known. Fingers at (100,
      // 0) and (200, 40) centre on (150, 20); with 25 pixels travelled along x the motion begins
      // there and stands at (175, 20).
      const float start_gx = group_x_ + accum_x_;
      const float start_gy = group_y_ + accum_y_;
      (void)motion_->Begin(group_x_, group_y_, start_gx, start_gy);
      last_motion_time_ = flick_time_ = now;
      flick_start_x_ = start_gx;
      flick_start_y_ = start_gy;
      state_ = 2;
      fast_ = 0;
      (void)Emit(kGestureFlickStart, lowest, 0, 0, 0);
      break;
    }
    case 2: {
      if (count == 0) {
        (void)motion_->End(gx, gy);
        (void)Emit(kGestureFlickEnd, lowest, 0, 0, 0);
        result = kGestureGiveUp;
        break;
      }
      if (other || g == 2) {
        Cancel(gx, gy, kGestureFlickEnd);
        break;
      }
      if (g == 1) last_motion_time_ = now;
      if (active_mask_ == 0 || straight_ == 0) {
        Cancel(gx, gy, kGestureFlickEnd);
        break;
      }
      // Once reached, the distance stays reached. Travel looks at the motion before this step's
      // Move, so the newest travel counts from the next step.
      if (passed_ == 0) {
        bool reached = false;
        bool is_long = false;
        Travel(&reached, &is_long);
        passed_ = reached ? 1 : 0;
      }
      if (fast_ == 0) {
        const float since = MsSince(flick_time_) / 1000.0f;
        if (since > 0.0f) {
          const float ex = gx - flick_start_x_;
          const float ey = gy - flick_start_y_;
          const float fling = params_.flingSpeed * unit_;
          // Mean speed since the flick started, not the current one: 60 pixels in 0.1 s is 600 per
          // second. Passing it once is enough.
          if ((ex * ex + ey * ey) / (since * since) > fling * fling) fast_ = 1;
        }
      }
      if (passed_ == 0) {
        // Short of the distance, the flick lasts only while the group keeps moving.
        if (MsSince(last_motion_time_) > limits_->idleLimit) {
          Cancel(gx, gy, kGestureFlickEnd);
          break;
        }
        (void)Emit(kGestureFlickMove, lowest, 0, 0, 0);
      } else if (MsSince(flick_time_) > limits_->resolveTime) {
        // The decision falls once resolveTime has passed; until then a flick that has gone far
        // enough still posts moves.
        if (fast_ == 0) {
          Cancel(gx, gy, kGestureFlickEnd);
          break;
        }
        fling_time_ = now;
        state_ = 3;
        (void)Emit(kGestureFling, lowest, 0, 0, 0);
        result = kListenerCapture;
      } else {
        (void)Emit(kGestureFlickMove, lowest, 0, 0, 0);
      }
      (void)motion_->Move(gx, gy);
      break;
    }
    case 3:
      if (count == 0) {
        (void)motion_->End(gx, gy);
        (void)Emit(kGestureFlingEnd, lowest, 0, 0, 0);
        result = kGestureGiveUp | kListenerCapture;
        break;
      }
      // Direction and straightness no longer matter after the fling; only another listener's
      // capture or an empty group cancels it.
      if (other || active_mask_ == 0) {
        Cancel(gx, gy, kGestureFlingEnd);
        result = kListenerCapture;
        break;
      }
      (void)motion_->Move(gx, gy);
      (void)Emit(kGestureFlingFollow, lowest, 0, 0, 0);
      result = kListenerCapture;
      break;
    default:
      break;
  }
  // Each case breaks out to here, so the next step's duration is right whatever this one decided.
  press_time_ = now;
  return result;
}

// Moves the reported position from the start towards the finger by a factor of the flick's age,
// and reports weight 0 until the fling. The outputs are written only when the base has a motion.
int32_t MultiFlickRecognizer::GetMotion(float* start_x, float* start_y, float* current_x,
                                        float* current_y, float* weight) {
  float sx = 0.0f;
  float sy = 0.0f;
  float cx = 0.0f;
  float cy = 0.0f;
  float w = 0.0f;
  if (FlickRecognizer::GetMotion(&sx, &sy, &cx, &cy, &w) == 0) return 0;
  const float e = MsSince(flick_time_);
  float f = 0.0f;
  // With fadeStart 100 and resolveTime 300, an age of 200 gives r = 0.5 and a factor of 0.25. The
  // factor reaches 1 at 300, runs past the finger towards 1.25 at 350, then falls evenly to 0.8 at
  // 900 and stays there.
  if (limits_->fadeStart < limits_->resolveTime) {
    const float r = (e - limits_->fadeStart) / (limits_->resolveTime - limits_->fadeStart);
    if (r < 0.0f) {
      f = 0.0f;
    } else if (r < 1.0f) {
      f = r * r;
    } else if (r < 1.25f) {
      f = r;
    } else if (r < 4.0f) {
      f = 0.8f + (4.0f - r) * 0.45f / 2.75f;
    } else {
      f = 0.8f;
    }
  } else {
    // Without a fade span the division above would have no positive divisor, so the position
    // switches at once.
    f = e < limits_->resolveTime ? 0.0f : 1.0f;
  }
  *start_x = sx;
  *start_y = sy;
  *current_x = sx + (cx - sx) * f;
  *current_y = sy + (cy - sy) * f;
  *weight = state_ == 2 ? 0.0f : w;
  return 1;
}

}  // namespace qel::widget
