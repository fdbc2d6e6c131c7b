// CellSizeTable: the item heights of a section whose items each have their
// own height. Entry i holds the item's size and its offset, the sum of the
// sizes before it; total is the sum of them all. Lookups bisect the
// offsets, so the visible range of a section costs two searches.
#pragma once

#include <cstdint>

#include "framework/runtime/containers/array.h"
#include "framework/widget/classes/list_view/list_arrays.h"

namespace qel::widget {

class CellSizeTable : public GlobalHeapObject {
 public:
  // count entries of `size` each.
  CellSizeTable(int32_t count, float size);

  int32_t Count() const { return entries_.Count(); }
  float Size(int32_t i) const { return entries_[i].a; }
  float Offset(int32_t i) const { return entries_[i].b; }
  float total() const { return total_; }

  // count entries of `size` in front of entry `index` (clipped to the
  // table); false when the table cannot grow.
  bool Insert(int32_t index, int32_t count, float size);
  // Removes entries [index, index + count) (clipped).
  void Erase(int32_t index, int32_t count);
  // Gives entry i a new size (at least 0).
  void SetSize(int32_t i, float size);
  // Moves entry `from` to place `to`, the entries between shifting by one.
  void Move(int32_t from, int32_t to);
  // The last entry whose offset is at most d (the first one when d lies
  // before it); -1 for an empty table.
  int32_t FindContaining(float d) const;
  // The first entry whose offset is at least d; Count() when there is none.
  int32_t FindFirstAtOrAfter(float d) const;

  // True when every offset is the sum of the sizes before it and the total
  // their sum (with a rounding tolerance), and no size is negative.
  bool IsConsistent() const;

 private:
  // Recomputes the offsets from entry `from` on and the total.
  void Recompute(int32_t from);

  FloatPairArray entries_;  // a: size, b: offset
  float total_ = 0.0f;
};

}  // namespace qel::widget
