#include "framework/runtime/string/string_alloc.h"

#include <atomic>

#include "framework/runtime/heap/global_heap.h"

namespace qel {
namespace {

// Atomic so that setting it never races a reader; tests set it between steps.
std::atomic<BufferAllocFunction> g_buffer_alloc{nullptr};

}  // namespace

void* BufferAlloc(size_t size) {
  const BufferAllocFunction alloc = g_buffer_alloc.load(std::memory_order_relaxed);
  return alloc != nullptr ? alloc(size) : GlobalAlloc(size);
}

void BufferFree(void* block) { GlobalFree(block); }

BufferAllocFunction SetBufferAllocForTesting(BufferAllocFunction alloc) {
  return g_buffer_alloc.exchange(alloc, std::memory_order_relaxed);
}

}  // namespace qel
