// The sort of a render pass's entry list: ascending by key 1, then key 2,
// both unsigned. A recursive quicksort with Hoare partitioning whose pivot
// is whatever entry stands at `first` at each comparison (a swap involving
// `first` changes the pivot for what follows), so that entries with equal
// keys always end in the same order for the same input.
#pragma once

#include "framework/drawobj/pass/render_state.h"

namespace qel {

void SortRenderCallEntries(RenderStateEntry* first, RenderStateEntry* end);

}  // namespace qel
