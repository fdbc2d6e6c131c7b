// Helpers shared by the input stand-ins' sources. Internal to platform/input.
#pragma once

#include <cstdint>

namespace platform {

// One line on the debug print, prefixed "TovInput: ".
void InputLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Moves the remote events that are due into the link's queue (bt.cc); part
// of PumpInput.
void PumpRemoteEvents();

// Each stand-in's state back to that of a fresh process.
void ResetCtrlState();
void ResetTouchState();
void ResetMotionState();
void ResetBtState();
void ResetInputFaults();

}  // namespace platform
