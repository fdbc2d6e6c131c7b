// Test hook of the draw objects' record allocations.
#pragma once

namespace qel {

// The nth DrawObjAlloc from now (1 = the next) answers null; 0 disarms.
void FailDrawObjAllocForTesting(int nth);

}  // namespace qel
