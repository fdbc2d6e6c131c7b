/*
 * Returns the buffer's block on destruction, to heap_ when set, otherwise through GlobalFree.
 */
#include "framework/runtime/mem_buffer_heap.h"

#include "framework/runtime/global_heap.h"
#include "framework/runtime/heap_allocator.h"

namespace qel {

HeapMemBuffer::~HeapMemBuffer() {
  if (heap_ != nullptr) {
    heap_->Free(Data());
  } else {
    GlobalFree(Data());
  }
}

}  // namespace qel
