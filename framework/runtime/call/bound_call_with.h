// The bound-call records the page and camera widgets queue into their scene
// render lists: a BoundCall whose argument storage is one word (BoundCall1)
// or a rectangle (BoundCallRect).
#pragma once

#include <cstdint>

#include "framework/runtime/call/bound_call.h"
#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/maths/rect.h"

namespace qel {

template <typename Storage>
class BoundCallWith : public BoundCall, public GlobalHeapObject {
 public:
  // The function receives the address of the bound storage and the three
  // arguments Invoke was given, and its answer is Invoke's.
  using Function = intptr_t (*)(Storage* bound, uintptr_t a0, uintptr_t a1, uintptr_t a2);

  BoundCallWith(Function function, const Storage& bound) : function_(function), bound_(bound) {}
  ~BoundCallWith() override = default;

  // 0 without a function.
  intptr_t Invoke(uintptr_t a0 = 0, uintptr_t a1 = 0, uintptr_t a2 = 0) override {
    return function_ != nullptr ? function_(&bound_, a0, a1, a2) : 0;
  }

  Function function() const { return function_; }
  Storage& bound() { return bound_; }

 private:
  Function function_;
  Storage bound_;
};

using BoundCall1 = BoundCallWith<uintptr_t>;
using BoundCallRect = BoundCallWith<Rect>;

}  // namespace qel
