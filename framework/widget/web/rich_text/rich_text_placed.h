// What the rich text's link callbacks and sorts need of its placed items:
// the record of an item laid out on the page (the rich text fills it), the
// array of pointers to them, and the rich text itself as a host of those
// items. The rich text widget implements the host.
#pragma once

#include <cstdint>

#include "framework/runtime/containers/array.h"
#include "framework/widget/widget_forward.h"

namespace qel::widget {

struct RichTextPlacedItem {
  WidgetBase* widget = nullptr;  // the item's widget, if it has one
  int32_t index = 0;             // the item's index, reported to link handlers
  float key_a = 0.0f;            // the first sort key
  float key_b = 0.0f;            // the second sort key
};
using RichTextPlacedArray = Array<RichTextPlacedItem*>;

class RichTextHost {
 public:
  virtual ~RichTextHost() = default;
  // The rich text widget, whose own callbacks a link fires.
  virtual WidgetBase* RichTextWidget() = 0;
  virtual const RichTextPlacedArray& PlacedItems() = 0;
};

// Heap sorts of [first, end) by key A or key B, largest key first: a heap
// with one-based indexes whose sift-down keeps the smaller key on top
// (a child is taken when its key is smaller than the parent's; of two
// children the smaller one), built from count / 2 down to 1; the root then
// goes to the end of the shrinking range each round. Keys compare as floats.
void SortByKeyA(RichTextPlacedItem** first, RichTextPlacedItem** end);
void SortByKeyB(RichTextPlacedItem** first, RichTextPlacedItem** end);

}  // namespace qel::widget
