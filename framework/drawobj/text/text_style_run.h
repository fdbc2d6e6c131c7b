// One style run of a text store: a style and the number of characters it
// covers.
#pragma once

#include <cstdint>

#include "framework/drawobj/text/text_style.h"
#include "framework/runtime/heap/global_heap.h"

namespace qel {

class TextStyleRun : public GlobalHeapObject {
 public:
  TextStyleRun() = default;
  TextStyleRun(const TextStyle& run_style, uint32_t run_length)
      : style(run_style), length(run_length) {}
  virtual ~TextStyleRun() = default;

  TextStyle style;
  uint32_t length = 0;
};

}  // namespace qel
