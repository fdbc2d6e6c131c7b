// An index buffer: its index format (0 for 16-bit, any other 32-bit) and its
// buffer from a buffer allocator.
#pragma once

#include <cstdint>

#include "framework/graphics/arl/rvx/qgl_buffer_allocator.h"
#include "framework/runtime/memory/shared_ref.h"

namespace qel {

class QglContext;

class QglIndexBuffer : public GlobalHeapObject {
 public:
  QglIndexBuffer(int32_t index_format, SharedRef<QglBufferHolder> buffer)
      : index_format_(index_format), buffer_(std::move(buffer)) {}
  virtual ~QglIndexBuffer() = default;

  int32_t GetIndexFormat() const { return index_format_; }
  const SharedRef<QglBufferHolder>& GetBuffer() const { return buffer_; }
  const void* Data() const { return buffer_ ? buffer_->Data() : nullptr; }
  uint32_t IndexBytes() const { return index_format_ == 0 ? 2 : 4; }

  // `count` indices from the start; the platform's draw result.
  [[nodiscard]] int32_t Draw(QglContext* context, uint32_t primitive, uint32_t count) const;
  [[nodiscard]] int32_t DrawInstanced(QglContext* context, uint32_t primitive, uint32_t count,
                                      uint32_t instances) const;

 private:
  int32_t index_format_;
  SharedRef<QglBufferHolder> buffer_;
};

}  // namespace qel
