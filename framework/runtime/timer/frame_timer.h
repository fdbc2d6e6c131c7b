// Frame timing: the measured frame step that every timer advances by.
//
// The widget environment calls FrameTimer::Update at the start of every frame
// and FrameTimer::MeasureFrameWork later in the same frame. Time is the
// platform's process clock (tovKernelQueryD) scaled by 1001/1000, the display's
// 59.94 Hz against the nominal 60; every stored stamp and interval is scaled.
//
// FrameStep is the number of 1/60 s frames that elapsed since the previous
// pass: the mean of the last six intervals, each clamped to 0.1 s, with a
// fraction below 0.1 dropped (when at least one whole frame passed) and one
// above 0.9 rounded up. Animations so keep their real-time speed when frames
// are dropped, while one late frame cannot make them jump by more than six
// frames' worth in one pass.
#pragma once

#include <cstdint>

namespace qel {

inline constexpr float FrameRate = 60.0f;
inline constexpr float FramePeriod = 1.0f / 60.0f;  // 0.016666668

// The current frame step; 1.0 until the first update. Readable from any
// thread; written only by FrameTimer::Update.
float FrameStep();
// The same, by the name the widget layer reads it under.
inline float FrameStepFactor() { return FrameStep(); }

class FrameTimer {
 public:
  // The display wait the throttle and WaitVblank call: the display layer's
  // tovDisplayWaitSetFrameBuf unless another one is installed.
  using DisplayWait = int32_t (*)(int32_t head);

  FrameTimer() = delete;

  // Once per frame, at the start of the frame: computes FrameStep.
  static void Update();
  // Once per frame, later in the same frame: records the time since the
  // frame's start. Only the throttle reads it.
  static void MeasureFrameWork();
  // Waits for the display's vertical blank through the display wait;
  // nothing when it was set to null.
  static void WaitVblank();

  // The newest and the previous scaled frame stamps, in microseconds.
  static uint64_t GetFrameTime();
  static uint64_t GetPreviousFrameTime();
  // Means of the last six frame intervals and of the last six work times,
  // scaled microseconds.
  static uint64_t GetMeanInterval();
  static uint64_t GetMeanWorkTime();

  // The throttle waits for the display when factor x mean interval is below
  // the mean work time. The factor starts at -1 (off); only a value above 0
  // enables it.
  static void SetThrottleFactor(float factor);
  static float GetThrottleFactor();
  static void SetDisplayWait(DisplayWait wait);

  // The scaled process time: microseconds divided by 1000/1001.
  static uint64_t ScaledNow();

  // Tests: back to the state at process start (the display layer's wait
  // included), or a chosen frame step.
  static void ResetForTesting();
  static void SetFrameStepForTesting(float step);
};

}  // namespace qel
