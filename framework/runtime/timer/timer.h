// Timer: the record everything that moves on screen runs on. It advances by
// the measured frame step (frame_timer.h), maps its progress through an
// easing curve (easing.h) and keeps the eased value.
//
// The flag word:
//   bits 0-7   repeat: signed runs (legs) still to go, the current one
//              included; 0 and 1 both give one run, negative is unlimited
//   bits 8-11  mode: kTimerModeOnce, kTimerModeLoop, kTimerModePingPong
//              (forward leg) or kTimerModePingPongBack (backward leg)
//   bits 12-15 state: idle, running, ended, held, off
//   bit 16     started: set by the evaluation that starts a run, cleared by
//              the next one
//   bit 17     instant: the duration given to Init was zero or negative
//   bit 18     the object is a CurveTimer; bit 19 a TwoCurveTimer
//   bits 20-27 curve code after validation; bits 28-31 parameter count
//
// Timers are not locked: each is evaluated by its owner's thread.
#pragma once

#include <cstdint>

#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/maths/vector4.h"

namespace qel {

inline constexpr uint32_t kTimerModeOnce = 0;
inline constexpr uint32_t kTimerModeLoop = 1;
inline constexpr uint32_t kTimerModePingPong = 4;
inline constexpr uint32_t kTimerModePingPongBack = 12;

inline constexpr uint32_t kTimerStateIdle = 0;
inline constexpr uint32_t kTimerStateRunning = 1;
inline constexpr uint32_t kTimerStateEnded = 2;
inline constexpr uint32_t kTimerStateHeld = 3;
inline constexpr uint32_t kTimerStateOff = 4;

inline constexpr int32_t kTimerRepeatForever = -1;

inline constexpr uint32_t kTimerFlagStarted = 1u << 16;
inline constexpr uint32_t kTimerFlagInstant = 1u << 17;
inline constexpr uint32_t kTimerFlagCurveKind = 1u << 18;
inline constexpr uint32_t kTimerFlagTwoCurveKind = 1u << 19;

class Timer : public GlobalHeapObject {
 public:
  Timer() = default;
  // Built and configured at once, as Init with the same arguments (the
  // duration comes before the parameters here).
  Timer(uint32_t curveCode, uint32_t mode, int32_t repeat, float durationMs, const float* params) {
    (void)Init(curveCode, mode, repeat, params, durationMs);
  }
  // A copy owns its own parameter array.
  Timer(const Timer& other);
  Timer& operator=(const Timer& other);
  virtual ~Timer();

  // Starts a fresh configuration: idle, nothing elapsed, the duration
  // rounded to whole frames (at least one) and a hair short, so that the run
  // ends on the frame at which elapsed reaches the nominal length. A zero or
  // negative duration lasts one frame and sets the instant bit. mode is taken
  // & 15, repeat by its low byte; params (null for the curve's defaults)
  // configure the curve. Answers the curve's parameter count.
  uint32_t Init(uint32_t curveCode, uint32_t mode, int32_t repeat, const float* params,
                float durationMs);
  // Back to idle with nothing elapsed and value 0; mode, repeat, curve and
  // duration stay.
  void Reset();
  // Advances by one frame step and answers the progress elapsed/duration
  // (beyond 1 once ended); updates the value and the state. Off: 0 and
  // nothing changes; held: the progress, nothing changes.
  float Evaluate();
  // {value, second value, third value, value}: the second and third come
  // from the curve timers, and are the value for a plain timer.
  Vector4 GetValue() const;

  // Frees *paramsField, allocates and fills the array the code needs (from
  // params, or the code's defaults when params is null), normalises it and
  // writes array and count back. Answers the code to store, which is 0 for a
  // Bezier that cannot be solved. Used for the curves of the curve timers too.
  static uint32_t SetupCurve(uint32_t code, const float* params, float** paramsField,
                             uint32_t* count);

  float duration() const { return duration_; }
  float inverse_duration() const { return inverse_duration_; }
  float elapsed() const { return elapsed_; }
  float value() const { return value_; }
  uint32_t flags() const { return flags_; }
  const float* params() const { return params_; }

  int32_t GetRepeat() const { return static_cast<int8_t>(flags_ & 0xFF); }
  uint32_t GetMode() const { return (flags_ >> 8) & 0xF; }
  uint32_t GetState() const { return (flags_ >> 12) & 0xF; }
  bool IsStarted() const { return (flags_ & kTimerFlagStarted) != 0; }
  bool IsInstant() const { return (flags_ & kTimerFlagInstant) != 0; }
  uint32_t GetCurve() const { return (flags_ >> 20) & 0xFF; }
  uint32_t GetParamCount() const { return flags_ >> 28; }
  // Owners hold a timer (state 3) to freeze it, or switch it off (state 4).
  void SetState(uint32_t state) { flags_ = (flags_ & ~0xF000u) | ((state & 0xF) << 12); }
  // Running, as the timer list and the widget layer read it: not held, and
  // not ended unless its mode restarts it (an idle timer counts as running).
  bool IsRunning() const {
    const uint32_t state = GetState();
    return state != kTimerStateHeld && (state != kTimerStateEnded || GetMode() != kTimerModeOnce);
  }

 protected:
  void SetFlag(uint32_t bit, bool on) { flags_ = on ? (flags_ | bit) : (flags_ & ~bit); }

 private:
  void SetMode(uint32_t mode) { flags_ = (flags_ & ~0xF00u) | ((mode & 0xF) << 8); }
  void SetRepeat(int32_t repeat) {
    flags_ = (flags_ & ~0xFFu) | (static_cast<uint32_t>(repeat) & 0xFF);
  }

  float duration_ = 0.0f;
  float inverse_duration_ = 0.0f;
  float elapsed_ = 0.0f;
  uint32_t flags_ = 0;
  float* params_ = nullptr;  // owned; from the global heap
  float value_ = 0.0f;
};

// Evaluates a timer by its kind bits: TwoCurveTimer::Evaluate,
// CurveTimer::Evaluate or Timer::Evaluate.
float EvaluateTimerByKind(Timer& timer);

// The floats a parameter array of this curve code and count holds (the
// derived slots included), and a global-heap copy of such an array (null for
// none, or when the heap has no room). Used by the timers' copy operations.
uint32_t CurveParamStorage(uint32_t code, uint32_t count);
float* CopyCurveParams(const float* params, uint32_t size);

}  // namespace qel
