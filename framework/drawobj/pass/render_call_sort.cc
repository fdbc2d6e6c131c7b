#include "framework/drawobj/pass/render_call_sort.h"

#include <utility>

namespace qel {
namespace {

// Both keys in one unsigned number: key 1 decides, then key 2.
uint64_t Key(const RenderStateEntry& entry) { return (uint64_t{entry.key1} << 32) | entry.key2; }

}  // namespace

void SortRenderCallEntries(RenderStateEntry* first, RenderStateEntry* end) {
  // Recurse into the left part, loop over the right one, so the depth stays
  // that of the left parts. The pivot is the key at `first`; it changes only
  // when a swap takes `first` itself, which is the only swap that can.
  while (end - first >= 2) {
    if (end - first == 2) {
      // What the partition does with two entries: it swaps them unless the
      // first is the smaller (equal entries swap too).
      if (!(Key(first[0]) < Key(first[1]))) std::swap(first[0], first[1]);
      return;
    }
    RenderStateEntry* i = first;
    RenderStateEntry* j = end - 1;
    uint64_t pivot = Key(*first);
    for (;;) {
      while (Key(*i) < pivot) ++i;
      while (pivot < Key(*j)) --j;
      if (i >= j) break;
      std::swap(*i, *j);
      if (i == first) pivot = Key(*first);
      ++i;
      --j;
    }
    if (i - first >= 2) SortRenderCallEntries(first, i);
    first = j + 1;
  }
}

}  // namespace qel
