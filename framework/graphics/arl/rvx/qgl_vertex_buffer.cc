/*
 * Sizes a buffer from a vertex layout and fills it once at construction; failures show only as a
 * null buffer or null Data.
 */
#include "framework/graphics/arl/rvx/qgl_vertex_buffer.h"

#include <cstring>

#include "framework/graphics/arl/rvx/gpu_device.h"

namespace qel {

QglVertexBuffer::QglVertexBuffer(const SharedRef<QglBufferAllocator>& allocator,
                                 SharedRef<QglVertexLayout> layout, const void* data,
                                 uint32_t vertex_count, uint32_t /*ignored*/)
    : layout_(std::move(layout)) {
  // The product is taken in 64 bits so that it cannot wrap: 0x10000000 vertices of 16 bytes exceed
  // the limit and leave buffer_ null. A null layout counts as stride 0.
  const uint64_t bytes = uint64_t{vertex_count} * (layout_ ? layout_->GetStride() : 0);
  if (bytes > UINT32_MAX) return;
  MustTest<SharedRef<QglBufferHolder>> made_buffer =
      MakeShared<QglBufferHolder>(allocator, static_cast<uint32_t>(bytes));
  buffer_ = made_buffer ? made_buffer.Take() : nullptr;
  if (data != nullptr && buffer_ && buffer_->Data() != nullptr) {
    std::memcpy(buffer_->Data(), data, static_cast<size_t>(bytes));
    Gpu().NotifyCpuWrite(buffer_->Data(), static_cast<size_t>(bytes));
  }
}

}  // namespace qel
