// A GPU target of the context's target stack (its surfaces come with the render-target code).
#pragma once

#include "framework/runtime/heap/global_heap.h"

namespace qel {

class FramebufferObject : public GlobalHeapObject {
 public:
  virtual ~FramebufferObject() = default;
};

}  // namespace qel
