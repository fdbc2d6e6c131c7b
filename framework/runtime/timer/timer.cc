/*
 * Configures, copies and advances timers, with repeat, mode, state, curve code and parameter count
 * packed into one flag word. Init sets the duration and has SetupCurve build the parameter array,
 * which the timer owns. Evaluate then restarts an ended run if its mode allows, steps the elapsed
 * time, maps it through the curve and closes the run when it reaches its end. The kind bits in the
 * flag word decide which evaluation runs and which values GetValue reads.
 */
#include "framework/runtime/timer/timer.h"

#include <algorithm>
#include <cmath>

#include "framework/runtime/timer/curve_timer.h"
#include "framework/runtime/timer/easing.h"
#include "framework/runtime/timer/frame_timer.h"
#include "framework/runtime/timer/two_curve_timer.h"

namespace qel {

namespace {

// The float nearest 0.999999: durations fall a hair short of whole frames so
// that a run ends on the frame at which elapsed reaches the nominal length.
constexpr float kDurationShortfall = 0.99999899f;

}  // namespace

// The layout covers derived slots that the count leaves out. The count covers a Bezier turned into
// code 0, which needs no floats itself but keeps its array and count.
uint32_t CurveParamStorage(uint32_t code, uint32_t count) {
  return std::max(GetCurveParamLayout(code).allocated, count);
}

float* CopyCurveParams(const float* params, uint32_t size) {
  if (params == nullptr || size == 0) return nullptr;
  auto* copy = static_cast<float*>(GlobalAlloc(size * sizeof(float)));
  if (copy != nullptr) std::copy(params, params + size, copy);
  return copy;
}

Timer::Timer(const Timer& other)
    : duration_(other.duration_),
      inverse_duration_(other.inverse_duration_),
      elapsed_(other.elapsed_),
      // The kind bits describe the object, not the one copied from.
      flags_(other.flags_ & ~(kTimerFlagCurveKind | kTimerFlagTwoCurveKind)),
      params_(CopyCurveParams(other.params_,
                              CurveParamStorage(other.GetCurve(), other.GetParamCount()))),
      value_(other.value_) {
  // Clears the parameter count in bits 28-31, so the flags do not promise an array that is absent.
  // The curve code stays and evaluates with its defaults.
  if (params_ == nullptr) flags_ &= 0x0FFFFFFFu;
}

Timer& Timer::operator=(const Timer& other) {
  // Without this check the parameters would be freed before they are copied.
  if (this == &other) return *this;
  GlobalFree(params_);
  duration_ = other.duration_;
  inverse_duration_ = other.inverse_duration_;
  elapsed_ = other.elapsed_;
  // The kind bits describe this object, not the one copied from.
  const uint32_t kind = flags_ & (kTimerFlagCurveKind | kTimerFlagTwoCurveKind);
  flags_ = (other.flags_ & ~(kTimerFlagCurveKind | kTimerFlagTwoCurveKind)) | kind;
  params_ = CopyCurveParams(other.params_, CurveParamStorage(other.GetCurve(), other.GetParamCount()));
  if (params_ == nullptr) flags_ &= 0x0FFFFFFFu;
  value_ = other.value_;
  return *this;
}

Timer::~Timer() { GlobalFree(params_); }

// *paramsField must be null or an array from the global heap. params must not point into that
// array, because it is freed before the new one is filled.
uint32_t Timer::SetupCurve(uint32_t code, const float* params, float** paramsField,
                           uint32_t* count) {
  GlobalFree(*paramsField);
  *paramsField = nullptr;
  *count = 0;
  const CurveParamLayout layout = GetCurveParamLayout(code);
  if (layout.allocated == 0) return code;
  auto* array = static_cast<float*>(GlobalAlloc(layout.allocated * sizeof(float)));
  // Without room for the parameters the curve evaluates with its defaults.
  if (array == nullptr) return code;
  // Slots beyond the supplied count hold derived values; they start at zero until
  // NormalizeCurveParams runs.
  std::fill(array, array + layout.allocated, 0.0f);
  const float* source = params != nullptr ? params : layout.defaults;
  std::copy(source, source + layout.count, array);
  *paramsField = array;
  *count = layout.count;
  return NormalizeCurveParams(code, array);
}

uint32_t Timer::Init(uint32_t curveCode, uint32_t mode, int32_t repeat, const float* params,
                     float durationMs) {
  elapsed_ = 0.0f;
  value_ = 0.0f;
  // The setters touch just their own bits, so the kind bits survive a new Init.
  SetState(kTimerStateIdle);
  SetFlag(kTimerFlagStarted, false);
  SetFlag(kTimerFlagInstant, durationMs <= 0.0f);

  // Whole frames, at least one; a duration that is not a number lasts one
  // frame too. Kept in float so that no duration can overflow an integer.
  float frames = std::trunc(durationMs * 0.001f * FrameRate);
  if (!(frames >= 1.0f)) frames = 1.0f;
  // For example, 40 ms is 2.4 frames, cut to 2, so the duration is just under 0.033333 s. Two
  // steps of 1/60 s then reach it even if their float sum rounds slightly low.
  duration_ = frames * FramePeriod * kDurationShortfall;
  inverse_duration_ = 1.0f / duration_;

  SetMode(mode & 0xF);
  SetRepeat(repeat);

  uint32_t count = 0;
  const uint32_t code = SetupCurve(curveCode, params, &params_, &count);
  // The mask keeps bits 0-19 and replaces the curve code and count. The code is the one SetupCurve
  // answered, which can differ from curveCode.
  flags_ = (flags_ & 0x000FFFFFu) | ((code & 0xFF) << 20) | ((count & 0xF) << 28);
  return count;
}

void Timer::Reset() {
  elapsed_ = 0.0f;
  value_ = 0.0f;
  SetState(kTimerStateIdle);
  SetFlag(kTimerFlagStarted, false);
}

float Timer::Evaluate() {
  uint32_t state = GetState();
  if (state == kTimerStateOff) return 0.0f;
  // Returns before the started bit is cleared, so a held timer keeps it.
  if (state == kTimerStateHeld) return elapsed_ * inverse_duration_;
  SetFlag(kTimerFlagStarted, false);

  uint32_t mode = GetMode();
  // An ended run restarts by its mode while repeats are left.
  if (state == kTimerStateEnded && mode != kTimerModeOnce && GetRepeat() != 0) {
    // Ping-pong legs go straight to running, while a loop passes through idle, so the started bit
    // is set again for every loop run but not for a later leg. The restarted run takes its first
    // step in this same call.
    if (mode == kTimerModePingPongBack) {
      elapsed_ = duration_;
      state = kTimerStateRunning;
    } else if (mode == kTimerModePingPong) {
      elapsed_ = 0.0f;
      state = kTimerStateRunning;
    } else if (mode == kTimerModeLoop) {
      elapsed_ = 0.0f;
      state = kTimerStateIdle;
      value_ = 0.0f;
    }
    SetState(state);
  }

  // Once its repeats are used up, a backward leg has mode Once as well. Its elapsed time of 0
  // before this step is then what shows that it ended at the start.
  const float previous_elapsed = elapsed_;
  const float dt = FramePeriod * FrameStep();
  elapsed_ = mode == kTimerModePingPongBack ? elapsed_ - dt : elapsed_ + dt;
  // Taken before elapsed_ is clamped, so the answer can pass 1, or fall below 0 on a backward leg,
  // while value_ ends at exactly 1 or 0.
  const float t = elapsed_ * inverse_duration_;

  switch (state) {
    case kTimerStateIdle:
      SetFlag(kTimerFlagStarted, true);
      SetState(kTimerStateRunning);
      break;
    case kTimerStateRunning:
      break;
    case kTimerStateEnded:
      // An ended run rests where it ended: a backward leg at the start, any
      // other run at its end.
      if (mode == kTimerModePingPongBack || previous_elapsed <= 0.0f) {
        elapsed_ = 0.0f;
        value_ = 0.0f;
      } else {
        elapsed_ = duration_;
        value_ = 1.0f;
      }
      return t;
    default:
      return t;
  }

  value_ = EvaluateCurve(GetCurve(), params_, t);

  int32_t repeat = GetRepeat();
  if (mode != kTimerModePingPongBack) {
    if (elapsed_ >= duration_) {
      elapsed_ = duration_;
      SetState(kTimerStateEnded);
      value_ = 1.0f;
      // Ping-pong with repeat 2: the forward leg ends with repeat 1 and the mode turns to
      // backward; the backward leg ends with repeat 0 and mode Once. A negative repeat is never
      // counted down, so it goes on without limit.
      if (repeat > 0) --repeat;
      if (repeat == 0) {
        mode = kTimerModeOnce;
      } else if (mode == kTimerModePingPong) {
        mode = kTimerModePingPongBack;
      }
    }
  } else if (elapsed_ <= 0.0f) {
    SetState(kTimerStateEnded);
    elapsed_ = 0.0f;
    value_ = 0.0f;
    if (repeat > 0) --repeat;
    mode = repeat == 0 ? kTimerModeOnce : kTimerModePingPong;
  }
  SetMode(mode);
  SetRepeat(repeat);
  return t;
}

// Timer::Evaluate is not virtual, so a call through a Timer reference would skip the other curves.
// The two-curve bit is tested first and wins if both are set.
float EvaluateTimerByKind(Timer& timer) {
  const uint32_t flags = timer.flags();
  if ((flags & kTimerFlagTwoCurveKind) != 0) return static_cast<TwoCurveTimer&>(timer).Evaluate();
  if ((flags & kTimerFlagCurveKind) != 0) return static_cast<CurveTimer&>(timer).Evaluate();
  return timer.Evaluate();
}

// A component without a curve of its own falls back to the first value: a CurveTimer gives {v, v2,
// v, v}, not v2 twice.
Vector4 Timer::GetValue() const {
  float second = value_;
  float third = value_;
  if ((flags_ & (kTimerFlagCurveKind | kTimerFlagTwoCurveKind)) != 0) {
    second = static_cast<const CurveTimer*>(this)->value2();
  }
  if ((flags_ & kTimerFlagTwoCurveKind) != 0) {
    third = static_cast<const TwoCurveTimer*>(this)->value3();
  }
  return Vector4(value_, second, third, value_);
}

}  // namespace qel
