// Helpers shared by the source files of ResourceContainer.
#pragma once

#include <cstdint>

#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/heap/heap_allocator.h"

namespace qel::container_internal {

inline constexpr uint32_t kBlockAlignment = 64;
// Items marked "on" with it are not made when the plugin starts, and no data
// of theirs is prepared.
inline constexpr const char* kIgnoreFirst = "ignore_make_surface_first";

// A block of `size` bytes aligned to 64 from `heap` (the global heap when
// null); null when it cannot be had or `size` exceeds 32 bits.
inline uint8_t* AllocAligned(HeapAllocator* heap, uint64_t size) {
  if (size > UINT32_MAX) return nullptr;
  void* block = heap != nullptr ? heap->Memalign(kBlockAlignment, size)
                                : GlobalMemalign(kBlockAlignment, size);
  return static_cast<uint8_t*>(block);
}

// Every block carries its heap in its footer, so the block goes back to the
// heap that made it whichever heap the caller names.
inline void FreeBlock(void* block) { GlobalFree(block); }

// `size` raised to a multiple of `alignment` (unchanged for alignment 0).
inline uint64_t RaiseTo(uint64_t size, uint32_t alignment) {
  return alignment == 0 ? size : (size + alignment - 1) / alignment * alignment;
}

void LogFailure(const char* operation, const char* why, int32_t code);

}  // namespace qel::container_internal
