// The platform call that creates a Thread's platform thread, reachable by
// tests. Internal to the runtime.
#pragma once

#include <cstdint>

#include "platform/kernel/tov_kernel.h"

namespace qel {

using ThreadCreateFunction = int32_t (*)(const char* name, TovThreadEntry entry,
                                         int32_t priority, uint32_t stack_size, uint32_t attr,
                                         int32_t affinity_mask, const void* option_record);

// Threads created from now on use this call; null restores the platform's.
void SetThreadCreateFunctionForTesting(ThreadCreateFunction create);

// The record a thread of a non-default stack memory type passes: its size
// (20), 6, a word the framework leaves 0, the memory type twice.
struct ThreadOptionRecord {
  uint32_t size;
  uint32_t kind;
  uint32_t unused;
  uint32_t memory_type;
  uint32_t memory_type_again;
};

}  // namespace qel
