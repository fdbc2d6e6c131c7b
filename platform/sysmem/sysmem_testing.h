// Test controls of the named memory blocks (tov_sysmem.h).
#pragma once

namespace platform {

// The nth allocation call from now (1 = the next) fails with
// kTovSysmemErrorNoMemory. 0 cancels.
void SysmemFailAllocation(int nth);
// Number of blocks currently allocated.
int SysmemLiveBlocks();

}  // namespace platform
