// Vertex data for a layout in memory from a buffer allocator (the context's
// "default" one); the memory goes back when the last reference goes.
#pragma once

#include <cstdint>

#include "framework/graphics/arl/rvx/qgl_buffer_allocator.h"
#include "framework/graphics/arl/rvx/qgl_vertex_layout.h"
#include "framework/runtime/memory/shared_ref.h"

namespace qel {

class QglVertexBuffer : public GlobalHeapObject {
 public:
  // vertex count x the layout's stride bytes, with the initial data copied
  // in when given (the CPU write is told to the GPU).
  QglVertexBuffer(const SharedRef<QglBufferAllocator>& allocator,
                  SharedRef<QglVertexLayout> layout, const void* data, uint32_t vertex_count,
                  uint32_t ignored = 0);
  virtual ~QglVertexBuffer() = default;

  const SharedRef<QglVertexLayout>& GetLayout() const { return layout_; }
  const SharedRef<QglBufferHolder>& GetBuffer() const { return buffer_; }
  void* Data() const { return buffer_ ? buffer_->Data() : nullptr; }

 private:
  SharedRef<QglVertexLayout> layout_;
  SharedRef<QglBufferHolder> buffer_;
};

}  // namespace qel
