/*
 * Frees the block through the heap that was given with it, or through the global heap.
 */
#include "framework/runtime/memory/mem_buffer_heap.h"

#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/heap/heap_allocator.h"

namespace qel {

HeapMemBuffer::~HeapMemBuffer() {
  if (heap_ != nullptr) {
    heap_->Free(Data());
  } else {
    GlobalFree(Data());
  }
}

}  // namespace qel
