#include "framework/runtime/memory/mem_buffer.h"

#include <new>

#include "framework/runtime/memory/mem_buffer_const_view.h"
#include "framework/runtime/memory/mem_buffer_heap.h"
#include "framework/runtime/memory/mem_buffer_view.h"
#include "framework/runtime/string/string_alloc.h"

namespace qel {
namespace {

// Allocates the buffer object and its control block before constructing
// anything, so that a failure leaves nothing behind (and a HeapMemBuffer's
// block stays with the caller).
template <typename Buffer, typename... Args>
SharedRef<MemBuffer> MakeSharedBuffer(Args... args) {
  void* memory = BufferAlloc(sizeof(Buffer));
  if (memory == nullptr) return {};
  SharedControlBlock* block = SharedControlBlock::Create(nullptr, &DeleteObject<MemBuffer>);
  if (block == nullptr) {
    BufferFree(memory);
    return {};
  }
  MemBuffer* buffer = ::new (memory) Buffer(args...);
  // The dispose function deletes through MemBuffer*, so the block keeps that.
  block->object = buffer;
  return SharedRef<MemBuffer>::AdoptBlock(buffer, block);
}

}  // namespace

SharedRef<MemBuffer> MakeSharedMemBufferView(void* data, uint32_t size) {
  if (data == nullptr) return {};
  return MakeSharedBuffer<MemBufferView>(data, size);
}

SharedRef<MemBuffer> MakeSharedConstMemBufferView(const void* data, uint32_t size) {
  if (data == nullptr) return {};
  return MakeSharedBuffer<ConstMemBufferView>(data, size);
}

SharedRef<MemBuffer> MakeSharedHeapMemBuffer(void* block, uint32_t size, HeapAllocator* heap) {
  return MakeSharedBuffer<HeapMemBuffer>(block, size, heap);
}

}  // namespace qel
