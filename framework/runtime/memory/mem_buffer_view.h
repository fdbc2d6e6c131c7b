// A MemBuffer over writable memory that it does not own.
#pragma once

#include <cstdint>

#include "framework/runtime/memory/mem_buffer.h"
#include "framework/runtime/memory/shared_ref.h"

namespace qel {

class MemBufferView final : public MemBuffer {
 public:
  MemBufferView(void* data, uint32_t size) : MemBuffer(static_cast<uint8_t*>(data), size) {}
};

// A new view over [data, data + size) and its control block. Empty, and
// nothing allocated, for a null pointer; empty when either allocation fails.
SharedRef<MemBuffer> MakeSharedMemBufferView(void* data, uint32_t size);

}  // namespace qel
