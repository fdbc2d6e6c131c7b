// The pad: the unit's buttons and two sticks, read once per frame.
//
// Each update translates the platform's button bits into framework bits
// (pad_state.h), hides buttons that were held across a suspension until they
// are released, swaps the two confirm-type face buttons when the system's
// button assignment asks for it, and publishes this frame's and the previous
// frame's state. Key repeat and press and release events are made from these
// states by the widget layer.
//
// Process-wide state, used from the framework's main-loop thread only.
#pragma once

#include <cstdint>

#include "framework/runtime/input/pad_state.h"

namespace qel {

class Pad {
 public:
  // Called after each update with the current state while any button is
  // down or the buttons changed; its result is not used.
  using Callback = int32_t (*)(const PadState* state);

  Pad() = delete;

  // Stores the device mode (0, 1 or 2) and starts sampling the sticks. On
  // success clears every state, the masks, the suspension counters and both
  // button assignments. Answers the platform's result.
  [[nodiscard]] static int32_t Init(int32_t mode);
  // Stops sampling the sticks; answers the platform's result.
  [[nodiscard]] static int32_t Term();
  // Reads this frame's sample. The out-parameters (either may be null)
  // receive the current and the previous state. A failed read answers the
  // platform's negative code and leaves the current state as it was.
  [[nodiscard]] static int32_t Update(const PadState** current, const PadState** previous);

  // One suspension step: every button down while it lasts stays hidden until
  // it is released. Resume ends one step (never more than were begun).
  static void Suspend();
  static void Resume();
  // Hides the given framework bits until their buttons are released.
  static void MaskButtons(uint32_t bits);
  static uint32_t GetMaskedButtons();
  // Answers the previous callback.
  static Callback SetCallback(Callback callback);
  // Asks for button assignment `value` (0: the first swappable bit is the
  // platform's first face button; any other value swaps the two) and answers
  // the assignment in force. The swap happens at an update where neither
  // swappable button is masked; buttons held now are masked (one
  // suspension step), so no press changes meaning while it is held.
  static int32_t SetButtonAssignment(int32_t value);
  // Replaces the device mode that the updates read; answers the previous one.
  static int32_t SetMode(int32_t mode);
};

}  // namespace qel
