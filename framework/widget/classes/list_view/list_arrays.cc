/*
 * Binary searches and sorts for the list's arrays. All searches go through PartitionPoint, which
 * needs the array to be in ascending order of the key searched for; otherwise the answer is
 * meaningless. Cells and ordered items can be sorted here, while rows and ranges must arrive in
 * order.
 */
#include "framework/widget/classes/list_view/list_arrays.h"

#include <algorithm>

namespace qel::widget {
namespace {

// The (group, position) order of the ordered items.
bool ItemBefore(int32_t group_a, int32_t position_a, int32_t group_b, int32_t position_b) {
  // The group decides first: (1, 9) comes before (2, 0).
  return group_a < group_b || (group_a == group_b && position_a < position_b);
}
// Group numbers are read from the owners at each comparison, so a change of an owner's number can
// break the order of a sorted array.
bool ItemBefore(const OrderedItem* a, const OrderedItem* b) {
  return ItemBefore(a->owner->GroupNumber(), a->position, b->owner->GroupNumber(), b->position);
}

template <typename T, typename Before>
int32_t PartitionPoint(const Array<T>& array, Before before) {
  const T* at = std::partition_point(array.begin(), array.end(), before);
  return static_cast<int32_t>(at - array.begin());
}

}  // namespace

int32_t LowerBoundByIndex(const CellRefArray& cells, int32_t index) {
  return PartitionPoint(cells, [index](const SharedRef<ListCell>& c) { return c->index < index; });
}

int32_t LowerBound(const OrderedItemArray& items, const OrderedItem& key) {
  return PartitionPoint(items, [&key](const OrderedItem* item) { return ItemBefore(item, &key); });
}

int32_t LowerBoundByKey(const OrderedItemArray& items, int32_t group, int32_t position) {
  return PartitionPoint(items, [group, position](const OrderedItem* item) {
    return ItemBefore(item->owner->GroupNumber(), item->position, group, position);
  });
}

int32_t LowerBoundByOffset(const RowOffsetArray& rows, float offset) {
  return PartitionPoint(rows, [offset](const RowOffset& row) { return row.offset < offset; });
}

// A key equal to an end still picks that range: for {0, 5} and {5, 5}, key 5 gives 0 and key 6
// gives 1.
int32_t LowerBoundByEnd(const IndexRangeArray& ranges, int32_t key) {
  return PartitionPoint(ranges, [key](const IndexRange& r) { return r.first + r.count < key; });
}

void SortByIndex(CellRefArray* cells) {
  std::sort(cells->begin(), cells->end(),
            [](const SharedRef<ListCell>& a, const SharedRef<ListCell>& b) {
              return a->index < b->index;
            });
}

// Items with equal group and position may end up in either order, as std::sort is not stable.
void Sort(OrderedItemArray* items) {
  std::sort(items->begin(), items->end(),
            [](const OrderedItem* a, const OrderedItem* b) { return ItemBefore(a, b); });
}

}  // namespace qel::widget
