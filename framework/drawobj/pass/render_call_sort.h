// The sort of a render pass's entry list: ascending by key 1, then key 2,
// both unsigned. A recursive quicksort with Hoare partitioning whose pivot
// is whatever entry stands at `first` at each comparison (a swap involving
// `first` changes the pivot for what follows), so that entries with equal
// keys always end in the same order for the same input.
#pragma once

#include "framework/drawobj/pass/render_state.h"

namespace qel {

void SortRenderCallEntries(RenderStateEntry* first, RenderStateEntry* end);

// The same sort as an order: for `count` keys (key 1 in the high half, key 2
// in the low one), order[k] receives the position among them of the entry
// that the sort puts k-th. At most kRenderCallOrderMost keys.
inline constexpr int32_t kRenderCallOrderMost = 256;
void SortRenderCallOrder(const uint64_t* keys, uint16_t* order, int32_t count);

}  // namespace qel
