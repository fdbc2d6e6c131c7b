#include "framework/runtime/mem_buffer_heap.h"

#include "framework/runtime/global_heap.h"

namespace qel {

// FIXME: frees into the owning heap once heap_allocator.h lands.
HeapMemBuffer::~HeapMemBuffer() { GlobalFree(Data()); }

}  // namespace qel
