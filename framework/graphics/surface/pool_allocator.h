// The allocation interface of surface pools, and its heap implementation.
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/heap/heap_allocator.h"

namespace qel {

class PoolAllocator : public GlobalHeapObject {
 public:
  virtual ~PoolAllocator() = default;
  [[nodiscard]] virtual void* Alloc(size_t alignment, size_t size) = 0;
  virtual void Free(void* address) = 0;
  virtual uint32_t GetFreeSize() = 0;
  virtual bool Owns(const void* address) const = 0;
  virtual void Reserved() = 0;
  // Stores the byte as the heap's option flag.
  virtual void SetHeapFlag(uint8_t flag) = 0;
  // Whether a failed allocation is fatal (the caller calls the abort hook).
  virtual bool AbortsOnFailure() const = 0;
};

// A framework heap laid over the pool's region; the heap is its own.
class PoolHeapAllocator final : public PoolAllocator {
 public:
  PoolHeapAllocator(void* base, size_t size, const char* name,
                    const HeapAllocatorOptions* options);
  ~PoolHeapAllocator() override;

  void* Alloc(size_t alignment, size_t size) override;
  void Free(void* address) override;
  uint32_t GetFreeSize() override;
  bool Owns(const void* address) const override;
  void Reserved() override {}
  void SetHeapFlag(uint8_t flag) override;
  bool AbortsOnFailure() const override;

 private:
  HeapAllocator* heap_;  // owned; null when it could not be made
};

}  // namespace qel
