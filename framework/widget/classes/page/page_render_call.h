// PageRenderCall: the call a page queues each frame into its scene's render
// list. Invoke calls the stored function with the address of the stored
// argument word and passes its own arguments on; the deleting destructor
// frees it to the framework heap.
#pragma once

#include "framework/runtime/call/bound_call_with.h"

namespace qel::widget {

class PageRenderCall final : public BoundCall1 {
 public:
  using BoundCall1::BoundCall1;
};

}  // namespace qel::widget
