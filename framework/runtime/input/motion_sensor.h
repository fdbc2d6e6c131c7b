// The motion sensor, sampled once per frame while a listener wants it.
//
// Each update reads the platform's sample into the current state, runs the
// platform's basic orientation filter on it (the previous frame's result fed
// back in) and publishes this frame's and the previous frame's state.
//
// Process-wide state, used from the framework's main-loop thread only.
#pragma once

#include <cstdint>

#include "framework/runtime/input/motion_state.h"

namespace qel {

class MotionSensor {
 public:
  // Called with the current state after each successful update; its result
  // is not used.
  using Callback = int32_t (*)(const MotionState* state);

  MotionSensor() = delete;

  // Stores the device mode (0, 1 or 2) and clears both states; the basic
  // orientation starts as (0, -1, 0). Answers 0.
  [[nodiscard]] static int32_t Init(int32_t mode);
  [[nodiscard]] static int32_t Term();
  // Start and stop the platform's sampling (done for the first and after the
  // last motion listener); answer the platform's result.
  [[nodiscard]] static int32_t Start();
  [[nodiscard]] static int32_t Stop();
  // Reads this frame's sample. The out-parameters (either may be null)
  // receive the current and previous state. A failed read answers the
  // platform's negative code and leaves the current state as it was.
  [[nodiscard]] static int32_t Update(const MotionState** current, const MotionState** previous);
  // Answers the previous callback.
  static Callback SetCallback(Callback callback);
  // Counted but without effect on the published data.
  static void Suspend();
  static void Resume();
  // Replaces the device mode; answers the previous one.
  static int32_t SetMode(int32_t mode);
};

}  // namespace qel
