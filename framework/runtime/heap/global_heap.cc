#include "framework/runtime/heap/global_heap.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "framework/runtime/heap/heap_allocator.h"
#include "framework/runtime/heap/heap_allocator_abort_hook.h"
#include "platform/kernel/tov_kernel.h"

// The sanitizers' stack trace, when the program runs under one.
extern "C" void __sanitizer_print_stack_trace() __attribute__((weak));

namespace qel {
namespace {

alignas(HeapAllocator) unsigned char g_storage[sizeof(HeapAllocator)];
std::atomic<HeapAllocator*> g_global_heap{nullptr};
std::atomic<bool> g_destroyed{false};

void DestroyGlobalHeap() {
  HeapAllocator* heap = g_global_heap.exchange(nullptr);
  g_destroyed.store(true);
  if (heap != nullptr) heap->~HeapAllocator();
}

HeapAllocator* BuildGlobalHeap() {
  auto* heap = new (g_storage) HeapAllocator(nullptr, GlobalHeap::kSize, GlobalHeap::kName);
  // Every thread shares this heap: its small blocks go through per-thread
  // caches (a heap without a core has none).
  (void)heap->EnableThreadCaches();
  std::atexit(&DestroyGlobalHeap);
  return heap;
}

// Before every initialiser of default priority, so that the heap outlives
// every static object that might hold one of its blocks.
struct GlobalHeapInitialiser {
  GlobalHeapInitialiser() { GlobalHeap::Init(); }
};
__attribute__((init_priority(101))) GlobalHeapInitialiser g_global_heap_initialiser;

}  // namespace

void GlobalHeap::Init() {
  static HeapAllocator* const heap = BuildGlobalHeap();
  if (!g_destroyed.load()) g_global_heap.store(heap);
}

HeapAllocator* GetGlobalHeap() {
  HeapAllocator* heap = g_global_heap.load(std::memory_order_acquire);
  if (heap == nullptr && !g_destroyed.load(std::memory_order_relaxed)) {
    GlobalHeap::Init();
    heap = g_global_heap.load(std::memory_order_acquire);
  }
  return heap;
}

void* GlobalAlloc(size_t size) {
  HeapAllocator* heap = GetGlobalHeap();
  return heap != nullptr ? heap->Alloc(size) : nullptr;
}

void* GlobalMemalign(size_t alignment, size_t size) {
  HeapAllocator* heap = GetGlobalHeap();
  return heap != nullptr ? heap->Memalign(alignment, size) : nullptr;
}

void* GlobalRealloc(void* block, size_t size) {
  HeapAllocator* heap = GetGlobalHeap();
  if (heap == nullptr) return nullptr;
  if (block == nullptr) return heap->Alloc(size);
  HeapAllocator* owner = HeapAllocator::FromBlock(block);
  if (owner == nullptr) {
    tovKernelPrintf("[ERROR]GlobalRealloc: block %p names no live heap\n", block);
    (void)CallAbortHook();
    return nullptr;
  }
  return owner->Realloc(block, size);
}

void* GlobalCalloc(size_t count, size_t size) {
  HeapAllocator* heap = GetGlobalHeap();
  return heap != nullptr ? heap->Calloc(count, size) : nullptr;
}

void GlobalFree(void* block) {
  if (block == nullptr || g_destroyed.load(std::memory_order_relaxed)) return;
  // Most blocks are the global heap's. Its block check under its lock finds
  // out as surely as the footer would, and without first waiting, unlocked,
  // for the footer's cache line; a block that fails it (one of a heap laid
  // inside the global heap's range, or a damaged one) takes the footer's way.
  HeapAllocator* global = g_global_heap.load(std::memory_order_acquire);
  if (global != nullptr && global->Owns(block) && global->FreeIfOwned(block)) return;
  HeapAllocator* owner = HeapAllocator::FromBlock(block);
  if (owner == nullptr) {
    tovKernelPrintf("[ERROR]GlobalFree: block %p names no live heap\n", block);
    (void)CallAbortHook();
    return;
  }
  owner->Free(block);
}

void MemCopy(void* destination, const void* source, size_t count) {
  if (count != 0) std::memcpy(destination, source, count);
}

void MemFill(void* destination, int value, size_t count) {
  if (count != 0) std::memset(destination, value, count);
}

void* GlobalHeapObject::operator new(size_t size) noexcept { return GlobalAlloc(size); }

void GlobalHeapObject::operator delete(void* block) noexcept { GlobalFree(block); }

namespace internal {

void ReportUntestedResult(const char* type) {
  tovKernelPrintf("[ERROR]MustTest: a result was used before it was tested (%s)\n", type);
  if (&__sanitizer_print_stack_trace != nullptr) __sanitizer_print_stack_trace();
  std::abort();
}

}  // namespace internal

}  // namespace qel
