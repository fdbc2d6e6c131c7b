// The platform calls a HeapAllocator makes for the memory it allocates
// itself, reachable by tests. Internal to the heap.
#pragma once

#include <cstdint>

#include "platform/sysmem/tov_sysmem.h"

namespace qel {

struct HeapPlatformCalls {
  int32_t (*alloc_block)(const char* name, uint32_t memory_type, uint32_t size,
                         const TovSysmemOptions* options);
  int32_t (*get_block_base)(int32_t block_id, void** base);
  int32_t (*free_block)(int32_t block_id);
};

// The calls heaps built from now on use; null restores the platform's.
// Tests only: a heap keeps the calls it was built with.
void SetHeapPlatformCallsForTesting(const HeapPlatformCalls* calls);

// A heap fault plan was armed (true) or cleared: the global heap's fast
// paths, which would pass its request count by, go off or on again.
void OnHeapFaultArmed(bool armed);

}  // namespace qel
