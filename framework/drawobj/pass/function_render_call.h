// FunctionRenderCall: the queued render call of a plain function, built in
// place inside a render pass's command buffer. Its four argument words are
// the function's whole input; draw objects store the object, the world
// matrix's address, the colour word and the alpha's bits there.
#pragma once

#include <cstdint>

#include "framework/runtime/call/bound_call.h"

namespace qel {

class FunctionRenderCall final : public BoundCall {
 public:
  using Function = void (*)(const uintptr_t* args);
  // A function pointer and four words: a pass need not run the destructor.
  static constexpr bool kNothingToDestroy = true;

  FunctionRenderCall(Function function, uintptr_t a0, uintptr_t a1, uintptr_t a2, uintptr_t a3)
      : function_(function), args_{a0, a1, a2, a3} {}
  ~FunctionRenderCall() override = default;

  // Calls the function with the address of the four words; the further
  // arguments are not used and the result is always 0.
  intptr_t Invoke(uintptr_t = 0, uintptr_t = 0, uintptr_t = 0) override {
    if (function_ != nullptr) function_(args_);
    return 0;
  }

  Function function() const { return function_; }
  const uintptr_t* args() const { return args_; }

 private:
  Function function_;
  uintptr_t args_[4];
};

}  // namespace qel
