#include "framework/resource/container_section_allocator.h"

#include "framework/resource/cxml_section_allocator.h"
#include "framework/runtime/global_heap.h"
#include "framework/runtime/heap_allocator.h"

namespace qel {

void ContainerSectionAllocator(int32_t code, void* user, void* pointer, uint32_t size,
                               void** out_pointer, uintptr_t* out_handle) {
  auto* heap = static_cast<HeapAllocator*>(user);
  if (code >= kCxmlAllocSection && code < kCxmlFreeSection) {
    void* block = nullptr;
    if (pointer == nullptr) {
      block = heap != nullptr ? heap->Memalign(64, size) : GlobalMemalign(64, size);
    } else {
      block = heap != nullptr ? heap->Realloc(pointer, size) : GlobalRealloc(pointer, size);
    }
    if (out_pointer != nullptr) *out_pointer = block;
    if (out_handle != nullptr) *out_handle = size;
    return;
  }
  if (code >= kCxmlFreeSection && code < kCxmlFreeSection + 9) {
    if (heap != nullptr) {
      heap->Free(pointer);
    } else {
      GlobalFree(pointer);
    }
  }
}

}  // namespace qel
