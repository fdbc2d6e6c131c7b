// ListSection: one section of a list view, a run of equally sized cells (one
// column, a grid, or cells of individual heights) under an optional header.
// The list's section array holds it; it holds its existing cells, sorted by
// item index.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/runtime/containers/property_store.h"
#include "framework/runtime/maths/vector2.h"
#include "framework/runtime/maths/vector4.h"
#include "framework/widget/classes/list_view/cell_size_table.h"
#include "framework/widget/classes/list_view/list_arrays.h"
#include "framework/widget/widget_forward.h"

namespace qel::widget {

class ListView;

// Layout modes.
inline constexpr int32_t kListLayoutColumn = 0;
inline constexpr int32_t kListLayoutGrid = 1;
inline constexpr int32_t kListLayoutIndividual = 2;

class ListSection : public GlobalHeapObject {
 public:
  ListSection(ListView* list_value, int32_t index_value, const Vector4& cell_size_value)
      : list(list_value), index(index_value), cellSize(cell_size_value) {}
  ~ListSection();
  ListSection(const ListSection&) = delete;
  ListSection& operator=(const ListSection&) = delete;

  // The header height the layout uses: the header widget's height, else the
  // reserved header size; 0 for an empty section whose header hides.
  float EffectiveHeaderHeight();
  // The cells' top edge: start minus the effective header height.
  float CellsTop() { return start - EffectiveHeaderHeight(); }
  // The position of the existing cell of `item` in `cells`, or -1.
  int32_t FindCell(int32_t item) const;
  // Height of one item: its size-table size, else the cell height.
  float ItemHeight(int32_t item) const;
  // Offset of an item's top edge below the cells top.
  float ItemOffset(int32_t item) const;

  ListView* list;  // the owning list (reached through its section array)
  int32_t index;
  int32_t itemCount = 0;
  Vector4 cellSize;
  int32_t layoutMode = kListLayoutColumn;
  CellRefArray cells;
  std::unique_ptr<CellSizeTable> sizeTable;
  Vector4 extent{};
  PropertyStore properties;
  WidgetBase* header = nullptr;
  uint8_t headerSticky = 0;
  uint8_t headerHideWhenEmpty = 0;
  uint8_t headerShown = 0;
  float headerSize = 0.0f;
  int32_t columnCount = 0;
  Vector2 minSize;
  uint8_t grouped = 0;
  float start = 0.0f;
  int32_t columns = 0;
  int32_t rows = 0;
  uint8_t laidOut = 0;
  // The visible item range of the last layout pass.
  int32_t visibleFirst = 0;
  int32_t visibleLast = 0;
};

}  // namespace qel::widget
