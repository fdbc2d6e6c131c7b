// A buffer allocator that hands out one fixed address: a texture made on it
// has its texels in memory someone else owns (the frame-buffer copy's
// textures live in the display surface's buffers). Every block it gives is
// {the address, the size asked}; it counts the blocks alive.
#pragma once

#include <cstdint>

#include "framework/graphics/arl/rvx/qgl_buffer_allocator.h"

namespace qel {

class QglFixedMemoryAllocator final : public QglBufferAllocator {
 public:
  explicit QglFixedMemoryAllocator(void* address)
      : QglBufferAllocator("", WeakRef<GraphMemHeap>()), address_(address) {}

  void Alloc(QglBufferBlock* block, uint32_t size) override {
    block->data = address_;
    block->size = size;
    ++live_blocks_;
  }
  void Free(QglBufferBlock* block) override {
    block->data = nullptr;
    block->size = 0;
    --live_blocks_;
  }

  void* GetAddress() const { return address_; }
  int32_t GetLiveBlocks() const { return live_blocks_; }

 private:
  void* address_;
  int32_t live_blocks_ = 0;
};

}  // namespace qel
