// The list view's record of one existing cell, and what the list-view
// machinery needs of the list view itself.
//
// A cell exists while its item lies in the visible part of the list (or
// while it is dragged). Its section's cell array holds it; when the list
// retires it (Retire, or the destructor of a cell never retired) its
// widget's drag capture goes, the cell factory hears OnCellHidden (only when
// it was told OnCellShown), the cell leaves the list's active cells and the
// factory destroys the widget.
#pragma once

#include <cstdint>

#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/maths/vector2.h"
#include "framework/runtime/maths/vector4.h"
#include "framework/widget/widget_forward.h"

namespace qel::widget {

class ListSection;

class ListCell : public GlobalHeapObject {
 public:
  ListCell() = default;
  ListCell(const ListCell&) = delete;
  ListCell& operator=(const ListCell&) = delete;
  virtual ~ListCell();

  // The list view's placement of the cell's widget at a position in the
  // content. With `animate` the move may glide (only for a cell that already
  // had a position); without, the cell moves at once.
  virtual void PlaceAt(const Vector2& position, bool animate);

  // Hands the cell back to its list (see above); a second call does nothing.
  void Retire();

  // The section index and item index, the cell's key in the active cells.
  int32_t SectionIndex() const;

  ListSection* section = nullptr;  // the owning section; null outside a list
  int32_t index = 0;               // the item index in its section
  WidgetBase* widget = nullptr;    // the cell widget, a list item
  Vector2 target;                  // last position given to the widget
  uint8_t shown_notified = 0;
  // Where the list laid the cell out (before any edge mapping) and half its
  // height.
  Vector2 laid_out_position;
  float laid_out_extent = 0.0f;

 private:
  bool retired_ = false;
};

class ListScrollTarget {
 public:
  virtual ~ListScrollTarget() = default;
  virtual void SetScrollPosition(const float position[2]) = 0;
  virtual Vector2 GetScrollPosition() = 0;
};

}  // namespace qel::widget
