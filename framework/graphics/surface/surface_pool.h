// Surface pools: named regions of GPU-visible memory that surfaces and their
// colour tables take their pixel memory from.
//
// Kind 0 serves from a heap over the region. Kind 1 does the same and also
// records, in a 4096-byte memory block named after the pool with "Offset",
// where each of its first 1024 allocations landed (offsets from the base).
// Kind 2 has no heap: it opens that block by name and hands out exactly the
// recorded places again, in order, so that a second pool over the same
// memory finds the first pool's surfaces at the same addresses.
//
// Allocation and release take the pool's lock "TovQelSurfacePool"; every
// pool is listed under "TovQelSurfacePoolList". Destroying a pool makes the
// surfaces and colour tables still in it forget their memory.
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/heap/heap_allocator.h"
#include "framework/runtime/sync/mutex.h"

namespace qel {

class PoolAllocator;

class SurfacePool : public GlobalHeapObject {
 public:
  static constexpr int32_t kOffsetEntries = 1024;
  static constexpr uint32_t kOffsetFree = 0xFFFFFFFF;
  static constexpr uint32_t kOffsetMemoryType = 0x0C20D060;

  SurfacePool(void* base, uint32_t size, const char* name, const HeapAllocatorOptions* options,
              int32_t kind);
  virtual ~SurfacePool();
  SurfacePool(const SurfacePool&) = delete;
  SurfacePool& operator=(const SurfacePool&) = delete;

  // An address inside the region, aligned to at least 16, or null.
  [[nodiscard]] void* Alloc(size_t alignment, size_t size);
  void Free(void* address);
  bool AbortsOnFailure() const;

  int32_t GetKind() const { return kind_; }
  uint8_t* GetBase() const { return base_; }
  uint32_t GetSize() const { return size_; }
  const char* GetName() const { return name_; }
  int32_t GetAllocationCount() const { return allocation_count_; }
  uint32_t GetPeakUse() const { return peak_use_; }
  const uint32_t* GetOffsetTable() const { return offsets_; }
  uint32_t GetFreeSize();

 private:
  void UpdatePeak();

  PoolAllocator* allocator_ = nullptr;  // owned; null for kind 2
  uint8_t* base_;
  uint32_t size_;
  char* name_ = nullptr;
  int32_t kind_;
  int32_t offset_block_ = -1;
  uint32_t* offsets_ = nullptr;
  int32_t allocation_count_ = 0;
  uint32_t peak_use_ = 0;
  Mutex mutex_{"TovQelSurfacePool"};
};

// The pool made by graphics start (null before).
SurfacePool* GetDefaultSurfacePool();
void SetDefaultSurfacePool(SurfacePool* pool);
// Live pools (tests).
size_t SurfacePoolCountForTesting();

}  // namespace qel
