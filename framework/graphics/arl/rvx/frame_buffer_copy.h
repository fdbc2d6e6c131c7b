// The context's target-binding and frame-buffer copy object (its operations come with the clear pass).
#pragma once

#include "framework/runtime/heap/global_heap.h"

namespace qel {

class FrameBufferCopy : public GlobalHeapObject {
 public:
  virtual ~FrameBufferCopy() = default;
};

}  // namespace qel
