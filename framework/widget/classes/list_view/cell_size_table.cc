/*
 * Maintains sizes and their running offsets in one array. Each edit changes the entries first and
 * then calls Recompute from a point no later than the first stale offset, so an edit costs time in
 * proportion to the entries behind it. The searches depend on offsets that never decrease, hence
 * on sizes that are not negative.
 */
#include "framework/widget/classes/list_view/cell_size_table.h"

#include <algorithm>
#include <cmath>

namespace qel::widget {

CellSizeTable::CellSizeTable(int32_t count, float size) {
  if (count > 0) (void)Insert(0, count, size);
}

bool CellSizeTable::Insert(int32_t index, int32_t count, float size) {
  if (count <= 0) return true;
  index = std::clamp(index, 0, Count());
  if (entries_.InsertN(index, count, FloatPair{size, 0.0f}) < 0) return false;
  Recompute(std::max(0, index - 1));
  return true;
}

void CellSizeTable::Erase(int32_t index, int32_t count) {
  index = std::clamp(index, 0, Count());
  // Cuts the count to what is left: in a table of 5, Erase(3, 10) removes two entries.
  count = std::clamp(count, 0, Count() - index);
  if (count == 0) return;
  (void)entries_.EraseRange(index, index + count);
  Recompute(index);
}

void CellSizeTable::SetSize(int32_t i, float size) {
  if (i < 0 || i >= Count()) return;
  entries_[i].a = std::max(0.0f, size);
  Recompute(i);
}

void CellSizeTable::Move(int32_t from, int32_t to) {
  if (from < 0 || to < 0 || from >= Count() || to >= Count() || from == to) return;
  FloatPair* data = entries_.Data();
  // Moving 1 to 3 turns A B C D into A C D B; moving 3 to 1 gives A D B C.
  if (from < to) {
    std::rotate(data + from, data + from + 1, data + to + 1);
  } else {
    std::rotate(data + to, data + from, data + from + 1);
  }
  Recompute(std::min(from, to));
}

// Trusts entry from - 1 to be right already. Sizes 10, 20, 30 give offsets 0, 10, 30 and total 60.
// When from equals the count, as after erasing the tail, the loop is idle but the total is still
// renewed.
void CellSizeTable::Recompute(int32_t from) {
  const int32_t n = Count();
  float offset = 0.0f;
  if (from > 0 && from <= n) offset = entries_[from - 1].b + entries_[from - 1].a;
  if (from < 0) from = 0;
  for (int32_t i = from; i < n; ++i) {
    entries_[i].b = offset;
    offset += entries_[i].a;
  }
  total_ = n == 0 ? 0.0f : entries_[n - 1].b + entries_[n - 1].a;
}

// With offsets 0, 10, 30, d = 10 gives entry 1, -5 gives 0 and 100 gives 2. Among entries sharing
// an offset, the last wins.
int32_t CellSizeTable::FindContaining(float d) const {
  if (Count() == 0) return -1;
  const FloatPair* at = std::upper_bound(entries_.begin(), entries_.end(), d,
                                         [](float key, const FloatPair& e) { return key < e.b; });
  return std::max(0, static_cast<int32_t>(at - entries_.begin()) - 1);
}

int32_t CellSizeTable::FindFirstAtOrAfter(float d) const {
  const FloatPair* at = std::partition_point(entries_.begin(), entries_.end(),
                                             [d](const FloatPair& e) { return e.b < d; });
  return static_cast<int32_t>(at - entries_.begin());
}

bool CellSizeTable::IsConsistent() const {
  double sum = 0.0;
  for (int32_t i = 0; i < Count(); ++i) {
    // The tolerance grows with the sum: 0.001 up to a sum of 1, but 5 at 5000.
    const float tolerance = 1e-3f * static_cast<float>(std::max(1.0, std::fabs(sum)));
    if (entries_[i].a < 0.0f || std::fabs(entries_[i].b - static_cast<float>(sum)) > tolerance) {
      return false;
    }
    sum += entries_[i].a;
  }
  return std::fabs(total_ - static_cast<float>(sum)) <=
         1e-3f * static_cast<float>(std::max(1.0, std::fabs(sum)));
}

}  // namespace qel::widget
