// Test controls of the process manager (tov_processmgr.h).
#pragma once

#include <cstdint>

namespace platform {

// What the program did.
int ProcessGuardDepth();
int ProcessGuardEnterCount();
int ProcessKeepAwakeCount();
// The counts back to 0, and no failure arranged.
void ResetProcessCountsForTesting();
// The next enter or leave answers the code and changes nothing (0: none does).
void ProcessFailNextEnterGuard(int32_t code);
void ProcessFailNextLeaveGuard(int32_t code);

}  // namespace platform
