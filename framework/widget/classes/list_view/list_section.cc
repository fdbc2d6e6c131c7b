/*
 * Answers layout and lookup questions about a section's items and header, and retires its cells
 * when the section goes. FindCell searches the array sorted by item index, so the indexes must
 * stay in order. Heights and offsets come from the size table when there is one.
 */
#include "framework/widget/classes/list_view/list_section.h"

#include <algorithm>

#include "framework/widget/base/widget_base.h"

namespace qel::widget {

ListSection::~ListSection() {
  // Every cell goes back to the list before the array frees it.
  for (SharedRef<ListCell>& cell : cells) cell->Retire();
  cells.Destroy();
}

float ListSection::EffectiveHeaderHeight() {
  if (itemCount == 0 && headerHideWhenEmpty != 0) return 0.0f;
  if (header != nullptr) return header->GetSize(0).y;
  return headerSize;
}

int32_t ListSection::FindCell(int32_t item) const {
  const int32_t at = LowerBoundByIndex(cells, item);
  return at < cells.Count() && cells[at]->index == item ? at : -1;
}

float ListSection::ItemHeight(int32_t item) const {
  if (sizeTable != nullptr && item >= 0 && item < sizeTable->Count()) return sizeTable->Size(item);
  return cellSize.y;
}

float ListSection::ItemOffset(int32_t item) const {
  if (sizeTable != nullptr) {
    if (item >= 0 && item < sizeTable->Count()) return sizeTable->Offset(item);
    return sizeTable->total();
  }
  // With 3 columns item 7 is in row 2, offset 160 at height 80.
  const int32_t row = layoutMode == kListLayoutGrid ? item / std::max(1, columns) : item;
  return cellSize.y * static_cast<float>(row);
}

}  // namespace qel::widget
