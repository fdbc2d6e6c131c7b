// A MemBuffer that owns a heap block: disposing it frees the block into the
// heap that made it (a plugin's heap, or the global heap when none is given).
#pragma once

#include <cstdint>

#include "framework/runtime/forward.h"
#include "framework/runtime/memory/mem_buffer.h"
#include "framework/runtime/memory/shared_ref.h"

namespace qel {

class HeapMemBuffer final : public MemBuffer {
 public:
  // Takes over `block` (of `heap`, or of the global heap for null).
  HeapMemBuffer(void* block, uint32_t size, HeapAllocator* heap)
      : MemBuffer(static_cast<uint8_t*>(block), size), heap_(heap) {}
  ~HeapMemBuffer() override;

  HeapAllocator* Heap() const { return heap_; }

 private:
  HeapAllocator* heap_;  // Borrowed: the heap outlives its blocks.
};

// A new HeapMemBuffer that takes over `block` (which is not tested) and its
// control block. When either allocation fails the reference is empty and the
// block stays the caller's.
SharedRef<MemBuffer> MakeSharedHeapMemBuffer(void* block, uint32_t size, HeapAllocator* heap);

}  // namespace qel
