// The host's stand-in for the console's process manager (TovProcessmgr):
// the keep-awake tick and the stretches in which the process must not be
// suspended.
#pragma once

#include <cstdint>

int32_t tovProcessKeepAwake(int32_t kind);
// Enter and leave a stretch that must not be suspended; stretches nest.
int32_t tovProcessEnterGuard(int32_t a, int32_t b);
int32_t tovProcessLeaveGuard(int32_t a);

namespace platform {
// Tests: what the program did.
int ProcessGuardDepth();
int ProcessGuardEnterCount();
int ProcessKeepAwakeCount();
void ResetProcessCountsForTesting();
}  // namespace platform
