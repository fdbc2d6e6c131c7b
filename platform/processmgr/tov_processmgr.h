// The host's stand-in for the console's process manager (TovProcessmgr):
// the keep-awake tick and the stretches in which the process must not be
// suspended.
//
// Any of these calls fails on cue through the unit: a unit.conf line
// `fault.<call name> = N:CODE`, or a fault arranged in code
// (platform/unit/unit_calls.h).
#pragma once

#include <cstdint>

// Leaving a stretch that was not entered.
inline constexpr int32_t kTovProcessErrorNotEntered = static_cast<int32_t>(0x8002000C);

[[nodiscard]] int32_t tovProcessKeepAwake(int32_t kind);
// Enter and leave a stretch that must not be suspended; stretches nest. A
// leave without a matching enter answers kTovProcessErrorNotEntered and
// changes nothing.
[[nodiscard]] int32_t tovProcessEnterGuard(int32_t a, int32_t b);
[[nodiscard]] int32_t tovProcessLeaveGuard(int32_t a);
