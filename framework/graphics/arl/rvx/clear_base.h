// The clear pass of the context (its drawing comes with the render-state code).
#pragma once

#include "framework/runtime/heap/global_heap.h"

namespace qel {

class ClearBase : public GlobalHeapObject {
 public:
  virtual ~ClearBase() = default;
};

}  // namespace qel
