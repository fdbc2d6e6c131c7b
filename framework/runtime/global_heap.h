// The framework's global heap "TovQelGlobalHeap" and its plain front-ends.
//
// GlobalFree returns a block from any heap to the heap that made it: every
// block carries its owner in its footer (see heap_allocator.h).
#pragma once

#include <cstddef>
#include <cstdint>

namespace qel {

class HeapAllocator;

void* GlobalAlloc(size_t size);
void* GlobalMemalign(size_t alignment, size_t size);
void* GlobalRealloc(void* block, size_t size);
void* GlobalCalloc(size_t count, size_t size);
// Null is ignored.
void GlobalFree(void* block);
HeapAllocator* GetGlobalHeap();

void MemCopy(void* destination, const void* source, size_t count);
void MemFill(void* destination, int value, size_t count);

// Base for framework classes whose objects live on the global heap: their
// allocation operators go to GlobalAlloc and GlobalFree.
struct GlobalHeapObject {
  static void* operator new(size_t size);
  static void* operator new[](size_t size);
  static void operator delete(void* block) noexcept;
  static void operator delete[](void* block) noexcept;
};

}  // namespace qel
