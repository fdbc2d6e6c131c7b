// A button layout block with the given margins and minimum size, for the
// button tests (the caller's widget takes it over).
#pragma once

#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/classes/button/button_layout_block.h"

namespace qel::widget::testing {

inline LayoutRecord* Block(float left, float right, float top, float bottom,
                           Vector4 minimum = {}) {
  auto* record = NewForTest<LayoutRecord>();
  record->values[0] = top;
  record->values[1] = bottom;
  record->values[2] = left;
  record->values[3] = right;
  SetLayoutBlockMinimumSize(record, minimum);
  return record;
}

}  // namespace qel::widget::testing
