#include "framework/widget/gesture/flick_recognizer.h"

#include <bit>
#include <cmath>
#include <limits>

#include "framework/runtime/input/touch_panel.h"
#include "framework/runtime/time/elapsed_clock.h"

namespace qel::widget {
namespace {

constexpr float kEpsilon = std::numeric_limits<float>::epsilon();
constexpr float kDegrees = 3.1415927f / 180.0f;

int32_t LowestBit(uint32_t mask) { return mask == 0 ? -1 : std::countr_zero(mask); }

float FrontUnit() {
  float report[6] = {};
  TouchPanel::GetReport(kTouchPanelFront, report);
  return report[0];
}

}  // namespace

FlickRecognizer::FlickRecognizer(int32_t panel, int32_t pointer_index, uintptr_t listener_id)
    : FlickRecognizer(panel, pointer_index, listener_id, FlickParams::OnePointerDefaults()) {}

FlickRecognizer::FlickRecognizer(int32_t panel, int32_t pointer_index, uintptr_t listener_id,
                                 const FlickParams& defaults)
    : MultiPointerRecognizer(panel, pointer_index, listener_id, 1),
      params_(defaults),
      limits_(&FlickLimits::Shared()),
      unit_(FrontUnit()),
      press_time_(GetSystemTimeBase()),
      flick_time_(press_time_),
      fling_time_(press_time_) {
  last_result_ = kListenerHandled;
}

FlickRecognizer::~FlickRecognizer() = default;

float FlickRecognizer::MsSince(uint64_t since) {
  const uint64_t now = GetSystemTimeBase();
  return now > since ? static_cast<float>(now - since) / 1000.0f : 0.0f;
}

void FlickRecognizer::Sample(float x, float y, float x0, float y0, bool turn_test) {
  const float dx = std::fabs(x - x0);
  const float dy = std::fabs(y - y0);
  const float t = std::tan(limits_->axisAngle * kDegrees);
  if (params_.axisMode == 2) {
    if (dy <= dx * t) {
      params_.axisMode = 0;
    } else if (dx <= dy * t) {
      params_.axisMode = 1;
    } else {
      straight_ = 0;
    }
  }
  if (params_.axisMode == 0 && dy > dx * t) straight_ = 0;
  if (params_.axisMode == 1 && dx > dy * t) straight_ = 0;
  if (turn_test) {
    const float ux = x - last_sample_x_;
    const float uy = y - last_sample_y_;
    const float vx = last_sample_x_ - prev_sample_x_;
    const float vy = last_sample_y_ - prev_sample_y_;
    const float lengths = (ux * ux + uy * uy) * (vx * vx + vy * vy);
    // A turn is measured only between two segments that have a length.
    if (lengths > 0.0f &&
        (ux * vx + uy * vy) / std::sqrt(lengths) < std::cos(limits_->turnAngle * kDegrees)) {
      straight_ = 0;
    }
  }
  prev_sample_x_ = last_sample_x_;
  prev_sample_y_ = last_sample_y_;
  last_sample_x_ = x;
  last_sample_y_ = y;
}

void FlickRecognizer::Travel(bool* reached, bool* is_long) const {
  const float mx = motion_->GetCurrentX() - motion_->GetAnchorX();
  const float my = motion_->GetCurrentY() - motion_->GetAnchorY();
  const float rx = params_.resolveDistanceX * unit_;
  const float ry = params_.resolveDistanceY * unit_;
  const float lx = params_.longDistanceX * unit_;
  *is_long = false;
  switch (params_.axisMode) {
    case 0:
      *reached = mx * mx > rx * rx;
      *is_long = mx * mx > lx * lx;
      break;
    case 1:
      *reached = my * my > ry * ry;
      break;
    default:
      *reached = mx * mx + my * my > ry * ry + rx * rx;
      break;
  }
}

uint32_t FlickRecognizer::StepPointers(uint32_t tracked, uint32_t previous, int32_t added) {
  const int32_t followed = LowestBit(tracked);
  const int32_t before = LowestBit(previous);
  const int32_t count = std::popcount(channel_mask_);
  const bool same = followed == before;
  float x = 0.0f;
  float y = 0.0f;
  if (const TouchEvent* r = followed >= 0 ? ReadRecord(followed) : nullptr; r != nullptr) {
    x = static_cast<float>(r->cx);
    y = static_cast<float>(r->cy);
  }
  float px = 0.0f;
  float py = 0.0f;
  if (before >= 0) {
    if (const TouchEvent* r = TouchPanel::GetTouchStateB(panel_, before); r != nullptr) {
      px = static_cast<float>(r->cx);
      py = static_cast<float>(r->cy);
    }
  }
  const float step = params_.sampleStep * unit_;
  if (same) {
    const float sx = x - last_sample_x_;
    const float sy = y - last_sample_y_;
    if (sx * sx + sy * sy > step * step) {
      Sample(x, y, start_x_, start_y_,
             last_sample_x_ != start_x_ || last_sample_y_ != start_y_);
    }
  }
  const uint64_t now = GetSystemTimeBase();
  switch (state_) {
    case 0:
      if (count != 1) return kGestureGiveUp;
      start_x_ = last_sample_x_ = x;
      start_y_ = last_sample_y_ = y;
      press_time_ = now;
      state_ = 1;
      return kListenerHandled;
    case 1: {
      if (count != 1 || !same || straight_ == 0) return kGestureGiveUp;
      const float dx = x - start_x_;
      const float dy = y - start_y_;
      if (dx * dx + dy * dy <= step * step) {
        return MsSince(press_time_) >= params_.startTimeLimit ? kGestureGiveUp : kListenerHandled;
      }
      float vx = 0.0f;
      float vy = 0.0f;
      Velocity(followed, &vx, &vy);
      const float start_speed = params_.startSpeed * unit_;
      if (!(vx * vx + vy * vy > start_speed * start_speed)) return kGestureGiveUp;
      if (!(params_.area.GetWidth() > 0.0f) || !(params_.area.GetHeight() > 0.0f)) {
        return kGestureGiveUp;
      }
      GlobalPtr<DragMotion> motion = MakeGlobal<DragMotion>(
          params_.axisMode, static_cast<uint32_t>(params_.limitMode), params_.area.GetWidth(),
          params_.area.GetHeight(), unit_, params_.motionParamA, params_.motionParamB);
      if (motion == nullptr) return kGestureGiveUp;  // no room to follow the flick
      motion_ = motion.Take();
      if (!motion_->IsValid()) return kGestureGiveUp;
      (void)motion_->Begin(start_x_, start_y_, x, y);
      flick_time_ = now;
      flick_start_x_ = x;
      flick_start_y_ = y;
      state_ = 2;
      fast_ = 0;
      very_fast_ = 0;
      (void)Emit(kGestureFlickStart, 0, 0, 0, 0);
      return kListenerHandled;
    }
    case 2: {
      if (count != 1 || !same) {
        (void)motion_->End(px, py);
        (void)Emit(kGestureFlickEnd, 0, 0, 0, 0);
        return kGestureGiveUp;
      }
      if (straight_ == 0) {
        (void)motion_->End(x, y);
        (void)Emit(kGestureFlickEnd, 0, 0, 0, 0);
        return kGestureGiveUp;
      }
      bool reached = false;
      bool is_long = false;
      Travel(&reached, &is_long);
      if (very_fast_ == 0) {
        float vx = 0.0f;
        float vy = 0.0f;
        Velocity(followed, &vx, &vy);
        const float speed = vx * vx + vy * vy;
        const float fling = params_.flingSpeed * unit_;
        const float long_fling = params_.longFlingSpeed * unit_;
        if (speed > fling * fling) fast_ = 1;
        if (speed > long_fling * long_fling) very_fast_ = 1;
      }
      if (MsSince(flick_time_) > limits_->resolveTime && reached) {
        bool fling = fast_ != 0;
        if (is_long) {
          fling = very_fast_ != 0;
          (void)motion_->SetInertiaParam(params_.longFlingParam);
        }
        if (fling) {
          (void)motion_->Move(x, y);
          fling_time_ = now;
          state_ = 3;
          (void)Emit(kGestureFling, 0, 0, 0, 0);
          return kListenerCapture;
        }
        (void)motion_->End(x, y);
        (void)Emit(kGestureFlickEnd, 0, 0, 0, 0);
        return kGestureGiveUp;
      }
      (void)motion_->Move(x, y);
      (void)Emit(kGestureFlickMove, 0, 0, 0, 0);
      return kListenerHandled;
    }
    case 3:
      if (count == 0) {
        (void)motion_->End(px, py);
        (void)Emit(kGestureFlingEnd, 0, 0, 0, 0);
        return kGestureGiveUp | kListenerCapture;
      }
      if (same) {
        (void)motion_->Move(x, y);
        (void)Emit(kGestureFlingFollow, 0, 0, 0, 0);
        return kListenerCapture;
      }
      (void)motion_->End(px, py);
      state_ = 4;
      (void)Emit(kGestureFlingEnd, 0, 0, 0, 0);
      return kListenerCapture;
    case 4:
      return count == 0 ? kGestureGiveUp | kListenerCapture : kListenerCapture;
    default:
      return kListenerHandled;
  }
}

float FlickRecognizer::FlickWeight() const {
  const float mx = motion_->GetCurrentX() - motion_->GetAnchorX();
  const float my = motion_->GetCurrentY() - motion_->GetAnchorY();
  const float rx = params_.resolveDistanceX * unit_;
  const float ry = params_.resolveDistanceY * unit_;
  float travel = 0.0f;
  float divisor = 0.0f;
  switch (params_.axisMode) {
    case 0:
      travel = mx * mx;
      divisor = rx * rx;
      break;
    case 1:
      travel = my * my;
      divisor = ry * ry;
      break;
    default:
      travel = mx * mx + my * my;
      divisor = ry * ry + rx * rx;
      break;
  }
  float weight = 1.0f;
  if (divisor > kEpsilon) weight = std::fmin(travel / divisor, 1.0f);
  const float e = MsSince(flick_time_);
  float f = 0.0f;
  if (limits_->fadeStart < limits_->resolveTime) {
    f = (e - limits_->fadeStart) / (limits_->resolveTime - limits_->fadeStart);
    f = std::fmin(std::fmax(f, 0.0f), 1.0f);
  } else {
    f = e < limits_->resolveTime ? 0.0f : 1.0f;
  }
  return weight * f * f;
}

int32_t FlickRecognizer::GetMotion(float* start_x, float* start_y, float* current_x,
                                   float* current_y, float* weight) {
  if ((state_ != 2 && state_ != 3) || motion_ == nullptr) return 0;
  *start_x = motion_->GetAnchorX();
  *start_y = motion_->GetAnchorY();
  *current_x = motion_->GetCurrentX();
  *current_y = motion_->GetCurrentY();
  *weight = state_ == 2 ? FlickWeight() : 1.0f;
  return 1;
}

void FlickRecognizer::SetFlickParams(const FlickParams* params) {
  if (params == nullptr || state_ != 0) return;
  params_.AssignWithDefaults(*params, FlickParams::OnePointerDefaults());
}

void FlickRecognizer::GetFlickParams(FlickParams* out) {
  if (out != nullptr) *out = params_;
}

int32_t FlickRecognizer::GetInertia(float* x, float* y) {
  if (state_ != 3 || motion_ == nullptr) return 0;
  motion_->InertiaStep(x, y);
  float f = 1.0f;
  if (limits_->rampTime > kEpsilon) {
    const float r = MsSince(fling_time_) / limits_->rampTime;
    f = r > 1.0f ? 1.0f : r * r;
  }
  *x *= f;
  *y *= f;
  return 1;
}

}  // namespace qel::widget
