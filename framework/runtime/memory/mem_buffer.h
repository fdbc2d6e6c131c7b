// A block of memory handed around through SharedRef (file heads for the
// image signature checks, whole images, memory files, container data).
//
// The base holds a data pointer and a size and owns nothing; its subclasses
// say what the memory is: MemBufferView (writable memory it does not own),
// ConstMemBufferView (read-only memory it does not own) and HeapMemBuffer (a
// heap block it frees when disposed). Views never free what they show, so the
// memory must outlive every reference to the view.
#pragma once

#include <cstdint>

#include "framework/runtime/heap/global_heap.h"

namespace qel {

class MemBuffer : public GlobalHeapObject {
 public:
  MemBuffer(const MemBuffer&) = delete;
  MemBuffer& operator=(const MemBuffer&) = delete;
  virtual ~MemBuffer() = default;

  // The writable memory, or null when the buffer is read-only.
  virtual uint8_t* Data() const { return data_; }
  // The memory for reading; never null for a buffer over memory.
  virtual const uint8_t* ConstData() const { return data_; }
  virtual uint32_t Size() const { return size_; }

 protected:
  MemBuffer(uint8_t* data, uint32_t size) : data_(data), size_(size) {}

 private:
  uint8_t* data_;
  uint32_t size_;
};

}  // namespace qel
