// Where a resource document gets the memory of its sections.
//
// An allocator is one function called with a code:
// - codes 0 to 8 (kCxmlAllocSection + k) ask for a block of `size` bytes for
//   section k; `pointer` is null; the function stores the block in
//   `*out_pointer` (null: no memory) and any handle it likes in `*out_handle`;
// - codes 9 to 17 (kCxmlFreeSection + k) free the block of section k, passed
//   as `pointer`; the out arguments are not used.
// `user` is the word given together with the allocator.
#pragma once

#include <cstdint>

#include "framework/runtime/forward.h"

namespace qel {

inline constexpr int32_t kCxmlAllocSection = 0;
inline constexpr int32_t kCxmlFreeSection = 9;

using CxmlSectionAllocator = void (*)(int32_t code, void* user, void* pointer, uint32_t size,
                                      void** out_pointer, uintptr_t* out_handle);

// The allocator of a new document. `user` is a HeapAllocator, null meaning the
// global heap; blocks are plain (16-byte aligned) allocations and the handle
// is the size.
void CxmlDefaultSectionAllocator(int32_t code, void* user, void* pointer, uint32_t size,
                                 void** out_pointer, uintptr_t* out_handle);

// The body of the allocators over a heap (`heap` null: the global heap): a
// new block is aligned to `alignment` (0: the heap's own 16 bytes), a given
// pointer is reallocated, the handle is the size; codes 9 to 17 free.
void CxmlHeapSectionAllocator(HeapAllocator* heap, uint32_t alignment, int32_t code, void* pointer,
                              uint32_t size, void** out_pointer, uintptr_t* out_handle);

}  // namespace qel
