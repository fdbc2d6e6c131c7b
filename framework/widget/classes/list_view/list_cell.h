// What the list-view machinery needs of a list view's cell and of the list
// view itself; the list view implements both.
#pragma once

#include <cstdint>

#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/maths/vector2.h"
#include "framework/runtime/maths/vector4.h"

namespace qel::widget {

class ListCell : public GlobalHeapObject {
 public:
  virtual ~ListCell() = default;
  // The list view's placement of the cell's widget at a position along the
  // list. With `animate` the list view may animate the move (it does so only
  // for a cell that already had a position); without, the cell moves at once.
  virtual void PlaceAt(const Vector2& position, bool animate) = 0;

  int32_t index = 0;  // the cell's index within the list
  // Where the list laid the cell out (before any edge mapping) and its extent.
  Vector2 laid_out_position;
  float laid_out_extent = 0.0f;
};

class ListScrollTarget {
 public:
  virtual ~ListScrollTarget() = default;
  virtual void SetScrollPosition(const float position[2]) = 0;
  virtual Vector2 GetScrollPosition() = 0;
};

}  // namespace qel::widget
