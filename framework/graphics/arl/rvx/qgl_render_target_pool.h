// The context's pool of render targets (its targets come with the render-target code).
#pragma once

#include "framework/runtime/heap/global_heap.h"

namespace qel {

class QglRenderTargetPool : public GlobalHeapObject {
 public:
  virtual ~QglRenderTargetPool() = default;
};

}  // namespace qel
