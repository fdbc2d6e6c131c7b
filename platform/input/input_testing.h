// Test controls of the input stand-ins (pad, touch, motion, remote).
#pragma once

#include <cstdint>

namespace platform {

// Forgets the feed's samples and puts every input stand-in back into the
// state of a fresh process (nothing enabled, no callback, no faults).
void ResetInputForTesting();

// Makes calls of the named platform function answer `code` instead of
// working: the nth call from now (1 = the next one) and the `times` - 1
// calls after it; times -1 makes every call from the nth on fail.
void FailInputCall(const char* call, int32_t nth, int32_t code, int32_t times = 1);
// Drops every arranged failure.
void ClearInputFaults();

}  // namespace platform
