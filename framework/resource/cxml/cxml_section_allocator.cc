/*
 * Serves section memory from a given heap or the global one: the default allocator passes its
 * `user` word on as the heap, and the shared body splits the code into an allocating and a freeing
 * range.
 */
#include "framework/resource/cxml/cxml_section_allocator.h"

#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/heap/heap_allocator.h"

namespace qel {

void CxmlHeapSectionAllocator(HeapAllocator* heap, uint32_t alignment, int32_t code, void* pointer,
                              uint32_t size, void** out_pointer, uintptr_t* out_handle) {
  if (code >= kCxmlAllocSection && code < kCxmlFreeSection) {
    void* block = nullptr;
    // Realloc takes no alignment, so only a new block can be aligned; with alignment 0 a new block
    // comes from Realloc on null.
    if (pointer == nullptr && alignment != 0) {
      block = heap != nullptr ? heap->Memalign(alignment, size) : GlobalMemalign(alignment, size);
    } else {
      block = heap != nullptr ? heap->Realloc(pointer, size) : GlobalRealloc(pointer, size);
    }
    if (out_pointer != nullptr) *out_pointer = block;
    // Set even when the block is null, so only the pointer tells failure.
    if (out_handle != nullptr) *out_handle = size;
    return;
  }
  // Codes 9 to 17 free; a code outside both ranges, such as 18, does nothing.
  if (code >= kCxmlFreeSection && code < kCxmlFreeSection + 9) {
    if (heap != nullptr) {
      heap->Free(pointer);
    } else {
      GlobalFree(pointer);
    }
  }
}

void CxmlDefaultSectionAllocator(int32_t code, void* user, void* pointer, uint32_t size,
                                 void** out_pointer, uintptr_t* out_handle) {
  CxmlHeapSectionAllocator(static_cast<HeapAllocator*>(user), 0, code, pointer, size, out_pointer,
                           out_handle);
}

}  // namespace qel
