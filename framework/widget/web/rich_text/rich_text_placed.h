// The rich text's placed items: what the layout makes of its nodes, one
// piece of a laid-out line or one image, in content coordinates (y up, the
// content's top at 0, lines going down to negative y; an item's position
// is its bottom-left corner). An item has a child widget only while it is
// inside the visible band. Also the array of item pointers with its heap
// sorts, and the rich text as a host of those items.
#pragma once

#include <cstdint>

#include "framework/runtime/containers/array.h"
#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/maths/vector2.h"
#include "framework/runtime/string/string.h"
#include "framework/runtime/string/wstring.h"
#include "framework/widget/widget_forward.h"

namespace qel::widget {

inline constexpr int32_t kRichTextTextPiece = 1;
inline constexpr int32_t kRichTextImagePiece = 2;

struct RichTextPlacedItem : public GlobalHeapObject {
  RichTextPlacedItem() = default;
  RichTextPlacedItem(WidgetBase* widget_value, int32_t index_value)
      : index(index_value), widget(widget_value) {}
  virtual ~RichTextPlacedItem() = default;
  RichTextPlacedItem(const RichTextPlacedItem&) = delete;
  RichTextPlacedItem& operator=(const RichTextPlacedItem&) = delete;

  // Moves the item by (dx, dy) with its edges.
  void Shift(float dx, float dy) {
    position.x += dx;
    position.y += dy;
    left += dx;
    right += dx;
    top += dy;
    bottom += dy;
  }
  // The edges from the position and the size.
  void UpdateEdges() {
    left = position.x;
    right = position.x + size.x;
    bottom = position.y;
    top = position.y + size.y;
  }

  int32_t kind = 0;
  int32_t index = 0;             // document order, reported to link handlers
  WidgetBase* widget = nullptr;  // the item's widget while it is visible
  float top = 0.0f;
  float left = 0.0f;
  float bottom = 0.0f;
  float right = 0.0f;
  Vector2 position;
  Vector2 size;
};
using RichTextPlacedArray = Array<RichTextPlacedItem*>;

// One laid-out line piece of a run: its own text, the run's bold, colour
// and font size, and the line's ascent.
struct RichTextTextPiece final : public RichTextPlacedItem {
  RichTextTextPiece() { kind = kRichTextTextPiece; }
  WString text;
  uint8_t bold = 0;
  uint32_t colour = 0xFF000000u;  // 0xAABBGGRR
  float font_size = 0.0f;
  float ascent = 0.0f;
};

// An image item, with its source name.
struct RichTextNamedPiece final : public RichTextPlacedItem {
  RichTextNamedPiece() { kind = kRichTextImagePiece; }
  String name;
};

class RichTextHost {
 public:
  virtual ~RichTextHost() = default;
  // The rich text widget, whose own callbacks a link fires.
  virtual WidgetBase* RichTextWidget() = 0;
  virtual const RichTextPlacedArray& PlacedItems() = 0;
};

// Heap sorts of [first, end) by the top or the bottom edge, largest first
// (from the top of the content down): a heap with one-based indexes whose
// sift-down keeps the smaller key on top (a child is taken when its key is
// smaller than the parent's; of two children the smaller one), built from
// count / 2 down to 1; the root then goes to the end of the shrinking range
// each round. Keys compare as floats.
void SortByTop(RichTextPlacedItem** first, RichTextPlacedItem** end);
void SortByBottom(RichTextPlacedItem** first, RichTextPlacedItem** end);

}  // namespace qel::widget
