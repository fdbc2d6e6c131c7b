// The sorted arrays of the list view and its items, with their binary
// searches and sorts. Every array is the framework's growable array, so
// they share its growth rule (+10 when full; Erase and Resize give back 10
// only while more than 20 slots are free) and leave the array as it was when
// a block cannot be allocated.
//
// A search answers the first entry for which "the entry comes before the
// key" is false (an empty range answers its start). A sort may use any
// in-place order by the same key; swapping counted references keeps their
// use counts as they were.
#pragma once

#include <cstdint>

#include "framework/runtime/containers/array.h"
#include "framework/runtime/memory/shared_ref.h"
#include "framework/widget/classes/list_view/list_cell.h"

namespace qel::widget {

// The visible cells of a section, sorted by cell index.
using CellRefArray = Array<SharedRef<ListCell>>;

// An entry of the items ordered by group number and position within the
// group. The owner knows its group.
class OrderedItemOwner {
 public:
  virtual ~OrderedItemOwner() = default;
  virtual int32_t GroupNumber() const = 0;
};
struct OrderedItem {
  OrderedItemOwner* owner;
  int32_t position;
};
using OrderedItemArray = Array<OrderedItem*>;

struct RowOffset {
  uint32_t word;
  float offset;
};
using RowOffsetArray = Array<RowOffset>;

struct IndexRange {
  int32_t first;
  int32_t count;
};
using IndexRangeArray = Array<IndexRange>;

struct FloatPair {
  float a;
  float b;
};
using FloatPairArray = Array<FloatPair>;

// A section: its key and its pairs; a copy has a block of its own of the
// same capacity.
struct Section {
  uint32_t key = 0;
  PairArray pairs;
};
using SectionArray = Array<Section>;

// Searches: positions in [0, count].
int32_t LowerBoundByIndex(const CellRefArray& cells, int32_t index);
int32_t LowerBound(const OrderedItemArray& items, const OrderedItem& key);
int32_t LowerBoundByKey(const OrderedItemArray& items, int32_t group, int32_t position);
int32_t LowerBoundByOffset(const RowOffsetArray& rows, float offset);
// The first range whose end (first + count) is not below the key.
int32_t LowerBoundByEnd(const IndexRangeArray& ranges, int32_t key);

// Sorts, ascending.
void SortByIndex(CellRefArray* cells);
void Sort(OrderedItemArray* items);

}  // namespace qel::widget
