// ListView: dragging a cell to a new place in its section.
#include <algorithm>
#include <cmath>

#include "framework/widget/classes/list_item/list_item.h"
#include "framework/widget/classes/list_view/list_view.h"
#include "framework/widget/classes/scroll_view_base/scroll_animation.h"

namespace qel::widget {
namespace {

constexpr uint16_t kGridDragMode = 0x110;
constexpr uint16_t kColumnDragMode = 0x121;
constexpr float kAutoScrollMs = 100.0f;

}  // namespace

// Ends a drag in progress first, then changes nothing more unless the cell exists, its widget is a
// list item and that item captures the pointer. Only after that are the widget reordered, the
// limits set and dragged_cell_ recorded.
void ListView::BeginCellDrag(int32_t section, int32_t index, int32_t pointer) {
  ReleaseCellDrag(-1);
  ListCell* cell = FindCell(section, index);
  if (cell == nullptr) return;
  ListItem* item = ListItem::From(cell->widget);
  if (item == nullptr || !item->CaptureForDrag(pointer)) return;
  WidgetBase* w = cell->widget;
  // The dragged widget goes after the other cells but before the first header, or to the end of
  // its siblings when there is no header. RealizeCells keeps this order by inserting new cells
  // before the dragged one.
  if (first_header_widget_ != nullptr) {
    (void)w->QueueMoveBefore(first_header_widget_);
  } else if (w->parent_ != nullptr) {
    (void)w->QueueTreeOperation(reinterpret_cast<uintptr_t>(w->parent_), 0, kTreeMoveToEnd);
  }
  SetDragLimits(cell);
  DetachDragRecognizer();
  dragged_cell_ = cell;
  // Storing the starting position lets OnDraggedCellMoved ignore calls in which the widget has not
  // moved yet.
  const Vector4 p = w->GetPosition(0);
  drag_last_position_ = Vector2(p.x, p.y);
  OnCellDragStarted(section, index);
}

// Only asks the item to let go. The list's own drag state is cleared in DropCell, not here.
void ListView::ReleaseCellDrag(int32_t pointer) {
  if (dragged_cell_ == nullptr) return;
  if (ListItem* item = ListItem::From(dragged_cell_->widget); item != nullptr) {
    item->ReleaseDrag(pointer);
  }
}

// The limits apply to the widget's centre, so they lie half a cell inside the section and below
// its header. With start 0, extent 500, header 50 and item height 100, y runs from -450 to -100.
// They depend on start and extent, which is why Refresh sets them again after UpdateExtents.
void ListView::SetDragLimits(ListCell* cell) {
  ListSection* s = cell->section;
  WidgetBase* w = cell->widget;
  if (s == nullptr || w == nullptr) return;
  const float hdr = s->EffectiveHeaderHeight();
  const float ew = s->extent.x;
  const float eh = s->extent.y;
  const float cw = s->cellSize.x;
  const float ch = s->ItemHeight(cell->index);
  float x_low = -ew * 0.5f + cw * 0.5f;
  float x_high = ew * 0.5f - cw * 0.5f;
  const float y_low = s->start - eh + ch * 0.5f;
  const float y_high = s->start - hdr - ch * 0.5f;
  uint16_t mode = kGridDragMode;
  // Only a grid lets the cell move sideways; in the other layouts x is pinned to the centre line.
  if (s->layoutMode != kListLayoutGrid) {
    mode = kColumnDragMode;
    x_low = 0.0f;
    x_high = 0.0f;
  }
  w->SetTouchTrackMode(mode);
  // The limits object is made once per widget and rewritten in place afterwards. If it cannot be
  // allocated, the pointer stays null and the drag goes on without it.
  if (w->one_pointer_limits_ == nullptr) {
    if (auto made = MakeGlobal<PointerLimits>(x_low, y_low, 0.0f, x_high, y_high, 0.0f)) {
      w->one_pointer_limits_ = made.Take();
    }
    return;
  }
  PointerLimits& limits = *w->one_pointer_limits_;
  limits.min[0] = x_low;
  limits.min[1] = y_low;
  limits.min[2] = 0.0f;
  limits.max[0] = x_high;
  limits.max[1] = y_high;
  limits.max[2] = 0.0f;
}

// Turns the widget's centre into a target index. d is the distance of that centre below the top of
// the section's cells, so it grows downwards while y falls.
void ListView::OnDraggedCellMoved(ListCell* cell) {
  if (cell == nullptr || cell != dragged_cell_ || cell->widget == nullptr) return;
  const Vector4 p4 = cell->widget->GetPosition(0);
  const Vector2 p(p4.x, p4.y);
  if (p.x == drag_last_position_.x && p.y == drag_last_position_.y) return;
  drag_last_position_ = p;
  ListSection* s = cell->section;
  const float d = s->CellsTop() - p.y;
  int32_t t = cell->index;
  if (s->sizeTable == nullptr) {
    const float ch = s->cellSize.y;
    // The quotient is capped in double before the cast, because converting an out-of-range value
    // to int32_t is undefined. A centre above the first cell gives row 0.
    const double r = std::floor(static_cast<double>(d) / ch);
    int32_t row = r > 0.0 ? static_cast<int32_t>(std::min(r, 1.0e9)) : 0;
    if (s->layoutMode == kListLayoutGrid) {
      const int32_t columns = std::max(1, s->columns);
      row = std::min(row, s->rows);
      const float cw = s->cellSize.x;
      // x is measured from the section's centre, so half the grid width is added first. With 3
      // columns of 100 and x = 60, (60 + 150) / 100 floors to column 2.
      const double c = std::floor((static_cast<double>(p.x) + columns * cw * 0.5) / cw);
      // Past the right edge the last column, not the next row's first.
      const int32_t column =
          c > 0.0 ? static_cast<int32_t>(std::min(c, static_cast<double>(columns - 1))) : 0;
      // Multiplied in 64 bits because row times columns may exceed int32_t; the clamp then brings
      // it back to a real item.
      const int64_t item = static_cast<int64_t>(row) * columns + column;
      t = static_cast<int32_t>(std::clamp<int64_t>(item, 0, s->itemCount - 1));
    } else {
      t = std::min(row, s->itemCount - 1);
    }
  } else if (s->sizeTable->Count() > 0) {
    const CellSizeTable& table = *s->sizeTable;
    const int32_t k = std::clamp(cell->index, 0, table.Count() - 1);
    const float half = table.Size(k) * 0.5f;
    // With unequal sizes the leading edge decides: the top edge when moving up, the bottom edge
    // when moving down. The cell takes a neighbour's slot only once that edge reaches the
    // neighbour's middle. With three items of 100 and the second one dragged up, d = 120 puts the
    // edge at 70, short of the middle at 50, so it stays; d = 90 puts it at 40 and it moves to
    // index 0.
    const bool up = d < table.Offset(k) + half;
    const float probe = up ? d - half : d + half;
    const int32_t j = table.FindContaining(probe);
    t = k;
    if (j != k) {
      const float middle = table.Offset(j) + table.Size(j) * 0.5f;
      t = j;
      if (up && middle < probe) {
        t = j + 1;
      } else if (!up && middle > probe) {
        t = j - 1;
      }
    }
  }
  if (t != cell->index) {
    const int32_t from = cell->index;
    // MoveItem writes the clamped index back to t. OnCellMoved runs before Refresh, so whatever it
    // updates is in place when the pass asks the factory for cells.
    if (MoveItem(s->index, from, &t)) {
      OnCellMoved(s->index, from, t);
      Refresh();
    }
  }
  // Tested again because the calls above may have changed which cell is dragged.
  if (cell == dragged_cell_) AutoScrollToDraggedCell(cell);
}

// Scrolls just far enough to bring the whole cell into view, or centres a cell at least as tall as
// the view. With height 400 and content at 600 the view spans -400 to -800; a cell of 100 centred
// at -780 ends at -830, so the centre becomes -630 and the content moves to 630.
void ListView::AutoScrollToDraggedCell(ListCell* cell) {
  const Vector4 p = cell->widget->GetPosition(0);
  const float h = ItemHeightOf(cell);
  const float top = p.y + h * 0.5f;
  const float bottom = p.y - h * 0.5f;
  const Vector2 span = VisibleSpan();
  const float view_h = Height();
  const Vector2 now = ContentPosition();
  float centre = -now.y;
  if (top - bottom < view_h) {
    if (top > span.x) {
      centre = top - view_h * 0.5f;
    } else if (bottom < span.y) {
      centre = bottom + view_h * 0.5f;
    }
  } else {
    centre = p.y;
  }
  if (-centre == now.y) return;
  // Without room for the animation the content moves at once.
  GlobalPtr<ScrollAnimation> animation =
      MakeGlobal<ScrollAnimation>(this, kScrollAnimationOwn, 0, kAutoScrollMs);
  SetContentPosition(Vector2(now.x, -centre), animation ? animation.Detach() : nullptr);
}

// Renumbers the items between the two places by one. Moving 1 to 3 turns 2 into 1 and 3 into 2. It
// returns false with nothing moved for a bad section, a bad source or an unchanged index, and it
// neither lays out nor notifies; that is left to the caller.
bool ListView::MoveItem(int32_t section, int32_t from, int32_t* to) {
  ListSection* s = GetSection(section);
  if (s == nullptr || to == nullptr || from < 0 || from >= s->itemCount) return false;
  *to = std::clamp(*to, 0, s->itemCount - 1);
  const int32_t t = *to;
  if (from == t) return false;
  // Sizes follow their items: the entry moves, the ones between shift.
  if (s->sizeTable != nullptr) s->sizeTable->Move(from, t);
  // Looked up before renumbering, while from still names it, and skipped by pointer in the loop.
  // It is null when the item has no cell at present.
  ListCell* moved = FindCell(section, from);
  for (SharedRef<ListCell>& ref : s->cells) {
    ListCell* c = ref.Get();
    if (c == moved) continue;
    if (from < t && c->index > from && c->index <= t) --c->index;
    if (t < from && c->index >= t && c->index < from) ++c->index;
  }
  if (moved != nullptr) moved->index = t;
  // Both records must be sorted again, since lookups and insertions by index rely on ascending
  // order.
  SortByIndex(&s->cells);
  std::sort(active_cells_.begin(), active_cells_.end(), [](const ListCell* a, const ListCell* b) {
    const int32_t sa = a->SectionIndex();
    const int32_t sb = b->SectionIndex();
    return sa < sb || (sa == sb && a->index < b->index);
  });
  return true;
}

// Clears dragged_cell_ first, so that Refresh treats the cell like any other and may retire it.
// For the same reason section and index are read before Refresh, not after. During the drag
// MoveCellWidget kept target current, so the glide ends at the latest slot.
void ListView::DropCell(ListCell* cell) {
  if (cell == nullptr || cell != dragged_cell_) return;
  dragged_cell_ = nullptr;
  SendToTarget(cell, true);
  const int32_t section = cell->SectionIndex();
  const int32_t index = cell->index;
  // A cell dropped where the view no longer shows its slot would linger
  // until something else laid the list out: the pass gives it back now.
  Refresh();
  OnCellDragEnded(section, index);
}

}  // namespace qel::widget
