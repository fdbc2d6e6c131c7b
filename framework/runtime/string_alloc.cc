#include "framework/runtime/string_alloc.h"

#include "framework/runtime/global_heap.h"

namespace qel {
namespace {

BufferAllocFunction g_buffer_alloc = nullptr;

}  // namespace

void* BufferAlloc(size_t size) {
  return g_buffer_alloc != nullptr ? g_buffer_alloc(size) : GlobalAlloc(size);
}

void BufferFree(void* block) { GlobalFree(block); }

BufferAllocFunction SetBufferAllocForTesting(BufferAllocFunction alloc) {
  BufferAllocFunction previous = g_buffer_alloc;
  g_buffer_alloc = alloc;
  return previous;
}

}  // namespace qel
