/*
 * Serves a surface pool's allocations from a HeapAllocator built over the caller's region. If that
 * heap cannot be made, heap_ stays null and calls answer with no memory, zero free bytes and
 * nothing owned, while a failed allocation still counts as fatal.
 */
#include "framework/graphics/surface/pool_allocator.h"

#include <new>

namespace qel {

PoolHeapAllocator::PoolHeapAllocator(void* base, size_t size, const char* name,
                                     const HeapAllocatorOptions* options)
    : heap_(nullptr) {
  void* memory = GlobalAlloc(sizeof(HeapAllocator));
  if (memory != nullptr) heap_ = new (memory) HeapAllocator(base, size, name, options);
}

PoolHeapAllocator::~PoolHeapAllocator() {
  if (heap_ != nullptr) {
    // Placement new built the heap, so its destructor is called by hand before GlobalFree.
    heap_->~HeapAllocator();
    GlobalFree(heap_);
  }
}

void* PoolHeapAllocator::Alloc(size_t alignment, size_t size) {
  return heap_ != nullptr ? heap_->Memalign(alignment, size) : nullptr;
}

void PoolHeapAllocator::Free(void* address) {
  if (heap_ != nullptr) heap_->Free(address);
}

uint32_t PoolHeapAllocator::GetFreeSize() { return heap_ != nullptr ? heap_->GetFreeSize() : 0; }

bool PoolHeapAllocator::Owns(const void* address) const {
  return heap_ != nullptr && heap_->Owns(address);
}

void PoolHeapAllocator::SetHeapFlag(uint8_t flag) {
  if (heap_ != nullptr) heap_->SetOptionFlag(flag);
}

bool PoolHeapAllocator::AbortsOnFailure() const { return heap_ == nullptr || !heap_->IsNoAbort(); }

}  // namespace qel
