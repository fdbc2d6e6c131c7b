#include "framework/graphics/arl/rvx/qgl_buffer_allocator.h"

#include "framework/graphics/arl/rvx/gpu_device.h"

namespace qel {

QglBufferAllocator::QglBufferAllocator(const char* name, WeakRef<GraphMemHeap> heap)
    : name_(name), heap_(std::move(heap)) {}

void QglBufferAllocator::Alloc(QglBufferBlock* block, uint32_t size) {
  if (SharedRef<GraphMemHeap> heap = heap_.Lock()) block->data = heap->Alloc(size);
  block->size = size;
  bytes_in_use_ += size;
}

void QglBufferAllocator::Free(QglBufferBlock* block) {
  if (block->data == nullptr) return;
  bytes_in_use_ -= block->size;
  // The memory's next owner writes it: copies the GPU holds of what it held
  // are stale from now on, and must never be read back over it.
  Gpu().NotifyCpuWrite(block->data, block->size);
  if (SharedRef<GraphMemHeap> heap = heap_.Lock()) heap->Free(block->data);
  block->data = nullptr;
  block->size = 0;
}

QglBufferHolder::QglBufferHolder(SharedRef<QglBufferAllocator> allocator, uint32_t size)
    : allocator_(std::move(allocator)) {
  if (allocator_) allocator_->Alloc(&block_, size);
}

QglBufferHolder::~QglBufferHolder() {
  if (allocator_) allocator_->Free(&block_);
}

}  // namespace qel
