// A vertex layout of the context's layout cache (its attributes come with the draw code).
#pragma once

#include "framework/runtime/heap/global_heap.h"

namespace qel {

class QglVertexLayout : public GlobalHeapObject {
 public:
  virtual ~QglVertexLayout() = default;
};

}  // namespace qel
