#include "framework/drawobj/pass/render_call_sort.h"

#include <utility>

namespace qel {
namespace {

bool Less(const RenderStateEntry& a, const RenderStateEntry& b) {
  return a.key1 < b.key1 || (a.key1 == b.key1 && a.key2 < b.key2);
}

}  // namespace

void SortRenderCallEntries(RenderStateEntry* first, RenderStateEntry* end) {
  // Recurse into the left part, loop over the right one, so the depth stays
  // that of the left parts.
  while (end - first >= 2) {
    RenderStateEntry* i = first;
    RenderStateEntry* j = end - 1;
    for (;;) {
      while (Less(*i, *first)) ++i;
      while (Less(*first, *j)) --j;
      if (i >= j) break;
      std::swap(*i, *j);
      ++i;
      --j;
    }
    if (i - first >= 2) SortRenderCallEntries(first, i);
    first = j + 1;
  }
}

}  // namespace qel
