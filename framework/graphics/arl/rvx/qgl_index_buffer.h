// An index buffer: its index format (0 for 16-bit) and its buffer from a
// buffer allocator.
#pragma once

#include <cstdint>

#include "framework/graphics/arl/rvx/qgl_buffer_allocator.h"
#include "framework/runtime/memory/shared_ref.h"

namespace qel {

class QglIndexBuffer : public GlobalHeapObject {
 public:
  QglIndexBuffer(int32_t index_format, SharedRef<QglBufferHolder> buffer)
      : index_format_(index_format), buffer_(std::move(buffer)) {}
  virtual ~QglIndexBuffer() = default;

  int32_t GetIndexFormat() const { return index_format_; }
  const SharedRef<QglBufferHolder>& GetBuffer() const { return buffer_; }

 private:
  int32_t index_format_;
  SharedRef<QglBufferHolder> buffer_;
};

}  // namespace qel
