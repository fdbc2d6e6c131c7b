#include "framework/drawobj/pass/render_call_sort.h"

#include <utility>

namespace qel {
namespace {

// An entry's keys in one unsigned number (key 1 decides, then key 2), with
// where the entry stood.
struct Keyed {
  uint64_t key;
  uintptr_t at;
};

uint64_t Key(const RenderStateEntry& entry) { return (uint64_t{entry.key1} << 32) | entry.key2; }
uint64_t Key(const Keyed& entry) { return entry.key; }

// The sort itself, over either form. Recurse into the left part, loop over
// the right one, so the depth stays that of the left parts. The pivot is the
// key at `first`; it changes only when a swap takes `first` itself, which is
// the only swap that can.
template <typename Entry>
void Sort(Entry* first, Entry* end) {
  while (end - first >= 2) {
    if (end - first == 2) {
      // What the partition does with two entries: it swaps them unless the
      // first is the smaller (equal entries swap too).
      if (!(Key(first[0]) < Key(first[1]))) std::swap(first[0], first[1]);
      return;
    }
    Entry* i = first;
    Entry* j = end - 1;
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
    if (i - first >= 2) Sort(first, i);
    first = j + 1;
  }
}

}  // namespace

void SortRenderCallEntries(RenderStateEntry* first, RenderStateEntry* end) { Sort(first, end); }

void SortRenderCallOrder(const uint64_t* keys, uint16_t* order, int32_t count) {
  if (count <= 0 || count > kRenderCallOrderMost) return;
  Keyed copies[kRenderCallOrderMost];
  for (int32_t k = 0; k < count; ++k) copies[k] = Keyed{keys[k], static_cast<uintptr_t>(k)};
  Sort(copies, copies + count);
  for (int32_t k = 0; k < count; ++k) order[k] = static_cast<uint16_t>(copies[k].at);
}

}  // namespace qel
