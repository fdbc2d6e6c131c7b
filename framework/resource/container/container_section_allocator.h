// The section allocator that plugins give their containers: blocks aligned to
// 64 bytes from the heap in the user word (the global heap when null).
#pragma once

#include <cstdint>

namespace qel {

// Codes 0 to 8: with a null pointer a new 64-byte aligned block of `size`
// bytes, with a pointer a reallocation of it; the handle is the size. Codes 9
// to 17 free the pointer into that heap.
void ContainerSectionAllocator(int32_t code, void* user, void* pointer, uint32_t size,
                               void** out_pointer, uintptr_t* out_handle);

}  // namespace qel
