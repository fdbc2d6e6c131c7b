// A MemBuffer over read-only memory that it does not own: Data() answers null
// and ConstData() the memory.
#pragma once

#include <cstdint>

#include "framework/runtime/memory/mem_buffer.h"
#include "framework/runtime/memory/shared_ref.h"

namespace qel {

class ConstMemBufferView final : public MemBuffer {
 public:
  ConstMemBufferView(const void* data, uint32_t size)
      : MemBuffer(nullptr, size), const_data_(static_cast<const uint8_t*>(data)) {}

  const uint8_t* ConstData() const override { return const_data_; }

 private:
  const uint8_t* const_data_;
};

// A new read-only view and its control block. Empty, and nothing allocated,
// for a null pointer; empty when either allocation fails.
SharedRef<MemBuffer> MakeSharedConstMemBufferView(const void* data, uint32_t size);

}  // namespace qel
