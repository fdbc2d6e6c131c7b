// The named allocator of GPU-visible memory ("default" in the context) and
// the counted record through which buffers take and return it.
#pragma once

#include <cstdint>

#include "framework/graphics/arl/rvx/graph_mem.h"
#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/memory/shared_ref.h"
#include "framework/runtime/string/string.h"

namespace qel {

struct QglBufferBlock {
  void* data = nullptr;
  uint32_t size = 0;
};

class QglBufferAllocator : public GlobalHeapObject {
 public:
  QglBufferAllocator(const char* name, WeakRef<GraphMemHeap> heap);
  virtual ~QglBufferAllocator() = default;

  // Takes size bytes from the heap while it lives (null data otherwise); the
  // block's size is set and counted in use either way.
  virtual void Alloc(QglBufferBlock* block, uint32_t size);
  // A block with data: its size leaves the count, the data goes back to the
  // heap while it lives, and the block is cleared.
  virtual void Free(QglBufferBlock* block);

  uint32_t GetBytesInUse() const { return bytes_in_use_; }
  const String& GetName() const { return name_; }

 private:
  uint32_t bytes_in_use_ = 0;
  String name_;
  WeakRef<GraphMemHeap> heap_;
};

// {data, size, allocator}: frees its block through the allocator when the
// last reference goes.
class QglBufferHolder : public GlobalHeapObject {
 public:
  QglBufferHolder(SharedRef<QglBufferAllocator> allocator, uint32_t size);
  ~QglBufferHolder();
  QglBufferHolder(const QglBufferHolder&) = delete;
  QglBufferHolder& operator=(const QglBufferHolder&) = delete;

  void* Data() const { return block_.data; }
  uint32_t Size() const { return block_.size; }

 private:
  QglBufferBlock block_;
  SharedRef<QglBufferAllocator> allocator_;
};

}  // namespace qel
