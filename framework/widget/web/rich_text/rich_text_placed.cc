/*
 * Sorts arrays of item pointers in place, largest edge first, with one heap sort that takes its
 * key as a pointer to a float member. Only the pointers move, and items with equal keys may change
 * their order.
 */
#include "framework/widget/web/rich_text/rich_text_placed.h"

#include <utility>

namespace qel::widget {
namespace {

using Key = float RichTextPlacedItem::*;

// The heap's node i (one-based) is first[i - 1].
void SiftDown(RichTextPlacedItem** first, int64_t node, int64_t count, Key key) {
  auto at = [first](int64_t i) -> RichTextPlacedItem*& { return first[i - 1]; };
  while (2 * node <= count) {
    int64_t child = 2 * node;
    if (child + 1 <= count && at(child + 1)->*key < at(child)->*key) ++child;
    if (!(at(child)->*key < at(node)->*key)) return;
    std::swap(at(child), at(node));
    node = child;
  }
}

void HeapSortDescending(RichTextPlacedItem** first, RichTextPlacedItem** end, Key key) {
  if (first == nullptr || end - first < 2) return;
  const int64_t count = end - first;
  // Nodes past count / 2 have no children and already are heaps.
  for (int64_t node = count / 2; node >= 1; --node) SiftDown(first, node, count, key);
  for (int64_t last = count; last > 1; --last) {
    // The root is the smallest key left, so it goes last: keys 1, 3, 2 become 2, 3, 1 and then 3,
    // 2, 1.
    std::swap(first[0], first[last - 1]);
    SiftDown(first, 1, last - 1, key);
  }
}

}  // namespace

void SortByTop(RichTextPlacedItem** first, RichTextPlacedItem** end) {
  HeapSortDescending(first, end, &RichTextPlacedItem::top);
}

void SortByBottom(RichTextPlacedItem** first, RichTextPlacedItem** end) {
  HeapSortDescending(first, end, &RichTextPlacedItem::bottom);
}

}  // namespace qel::widget
