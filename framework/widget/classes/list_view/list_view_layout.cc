// ListView: the layout pass. It computes the sections' extents and the view
// box, keeps the anchor cell in place across structural changes, chooses
// the placement for this pass, makes and gives back cells and factory-made
// headers for what is visible, and places them.
#include <algorithm>
#include <cmath>

#include "framework/widget/base/widget_globals.h"
#include "framework/widget/classes/list_item/list_item.h"
#include "framework/widget/classes/list_view/list_view.h"
#include "framework/widget/classes/scroll_view_base/scroll_view_parent.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {
namespace {

constexpr float kCellGlideMs = 200.0f;
constexpr uint32_t kCellGlideCurve = 0x15;

// floor(x / h) held in [0, limit], so that far-off spans cannot overflow.
int32_t RowOf(float x, float h, int32_t limit) {
  // Divided in double and compared with limit before the cast, so a huge quotient never reaches
  // int32_t. The negated test sends NaN to 0 along with negative values.
  const double r = std::floor(static_cast<double>(x) / static_cast<double>(h));
  if (!(r > 0.0)) return 0;
  return r >= static_cast<double>(limit) ? limit : static_cast<int32_t>(r);
}
int32_t RowsCeil(float x, float h, int32_t limit) {
  // Rounds up so that a partly covered row counts: 250 / 100 gives 3 here and 2 in RowOf.
  const double r = std::ceil(static_cast<double>(x) / static_cast<double>(h));
  if (!(r > 0.0)) return 0;
  return r >= static_cast<double>(limit) ? limit : static_cast<int32_t>(r);
}

}  // namespace

// x is the top edge and y the bottom edge, in content coordinates where y falls down the list. The
// content's position is the negated view centre: content at 600 with height 400 gives -400 and
// -800.
Vector2 ListView::VisibleSpan() {
  const float c = -ContentPosition().y;
  const float h = Height();
  return Vector2(c + h * 0.5f, c - h * 0.5f);
}

// One full layout pass, whose order matters: the anchor is taken from the old geometry, extents
// are recomputed, the scroll position is corrected, and only then is the visible range read. Each
// section then gets its range, its cells and their places.
void ListView::Refresh() {
  // A call during suspension, deletion or a running pass is dropped, not queued, so whoever
  // suspends must call again afterwards.
  if (refresh_suspend_count_ != 0 || refreshing_ || delete_countdown_ != 0) return;
  refreshing_ = true;
  Anchor anchor;
  // Must precede UpdateExtents, which overwrites the section starts that FindAnchor compares with
  // the view.
  const bool anchored = FindAnchor(&anchor);
  UpdateExtents();
  if (anchored) KeepAnchor(anchor);
  if (dragged_cell_ != nullptr) SetDragLimits(dragged_cell_);
  EdgeFree* placement = ChoosePlacement();
  const Vector2 span = VisibleSpan();
  // Cells are chosen from the mapped range, not the plain one, so that the choice follows the same
  // placement that will position them.
  const Vector2 mapped = placement->MapRange(span);
  // Headers come before cells because new cell widgets are inserted in front of
  // first_header_widget_.
  RealizeHeaders(mapped);
  for (int32_t i = 0; i < sections_.Count(); ++i) {
    ListSection* section = sections_[i].Get();
    int32_t first = 0;
    int32_t last = 0;
    VisibleRange(section, mapped, &first, &last);
    section->visibleFirst = first;
    section->visibleLast = last;
    RealizeCells(section, first, last);
    PlaceCells(section, placement);
    PlaceHeader(section, placement, span);
    section->laidOut = 1;
  }
  // Remembered for the next pass, where ChoosePlacement needs to know whether an edge was
  // stretched.
  last_placement_ = placement;
  // Cells made in this pass are told last, once every section is laid out.
  for (int32_t i = 0; i < active_cells_.Count(); ++i) {
    // The flag is set before the callback so that a cell is announced once. refreshing_ is still
    // set, so a Refresh made from the callback does nothing.
    ListCell* cell = active_cells_[i];
    if (cell->shown_notified != 0) continue;
    cell->shown_notified = 1;
    if (cell_factory_ != nullptr) {
      cell_factory_->OnCellShown(ListCellRequest{this, cell->SectionIndex(), cell->index,
                                                 cell->widget});
    }
  }
  refreshing_ = false;
}

// Picks what should stay still on screen after a structural change: the first cell overlapping the
// view, or a section header that comes before it. It consumes the change count, so later passes do
// not anchor again until something changes.
bool ListView::FindAnchor(Anchor* anchor) {
  if (structure_change_count_ == 0) return false;
  structure_change_count_ = 0;
  const Vector4& b = view_box_;
  // UpdateExtents sets an all-zero box for a list without content, so there is nothing to hold in
  // place.
  if (b.x == 0.0f && b.y == 0.0f && b.z == 0.0f && b.w == 0.0f) return false;
  const float h = Height();
  const Vector2 span = VisibleSpan();
  // The span is pulled back into the content, so an overscrolled view still finds an anchor. With
  // content_end_ -1000, height 400 and span -700 to -1100, this gives -600 and -1000.
  const float top = std::max(content_end_ + h, std::min(0.0f, span.x));
  const float bottom = std::max(content_end_, std::min(h, span.y));
  ListCell* candidate = nullptr;
  for (ListCell* cell : active_cells_) {
    const float y = cell->laid_out_position.y;
    const float e = cell->laid_out_extent;
    // laid_out_extent is half the cell's height, so y + e is its top edge; that edge also becomes
    // the reference KeepAnchor compares with.
    if (y - e <= top && y + e >= bottom) {
      candidate = cell;
      break;
    }
  }
  if (candidate != nullptr) {
    *anchor = Anchor{candidate->section, candidate,
                     candidate->laid_out_position.y + candidate->laid_out_extent};
  }
  for (SharedRef<ListSection>& s : sections_) {
    // A section not laid out yet has no earlier position to preserve.
    if (s->laidOut == 0) continue;
    if (bottom > s->start) break;
    const float hdr = s->EffectiveHeaderHeight();
    if (hdr == 0.0f || s->start - hdr > top) continue;
    // A header in view wins over the cell when its section is the same or earlier, since it stands
    // above that cell.
    if (candidate == nullptr || s->index <= candidate->SectionIndex()) {
      *anchor = Anchor{s.Get(), nullptr, s->start};
    }
    break;
  }
  return anchor->section != nullptr;
}

// Works in two steps: each section's size from its layout mode, then the starts stacked downwards
// from 0. Sections 500 and 300 high start at 0 and -500, and content_end_ is -800.
void ListView::UpdateExtents() {
  // Read before SetViewBox, so that it still describes the previous layout in the fitting test at
  // the end.
  const float content_height_before = content_size_.y;
  const Vector4& size = GetSize(0);
  const float w = size.x;
  const float h = size.y;
  for (SharedRef<ListSection>& s : sections_) {
    const float hdr = s->EffectiveHeaderHeight();
    float width = s->cellSize.x;
    float height = 0.0f;
    switch (s->layoutMode) {
      case kListLayoutGrid: {
        int32_t columns = s->columnCount;
        // Without a fixed count, as many columns as fit are used, at least one. A width of 350
        // with cells of 100 gives 3 columns, and 10 items then need 4 rows.
        if (columns < 1) {
          const double fit = std::floor(static_cast<double>(w) / s->cellSize.x);
          columns = fit >= 1.0 ? static_cast<int32_t>(std::min(fit, 1.0e6)) : 1;
        }
        s->columns = columns;
        s->rows = s->itemCount / columns + (s->itemCount % columns != 0 ? 1 : 0);
        height = s->cellSize.y * static_cast<float>(s->rows);
        width = s->cellSize.x * static_cast<float>(columns);
        break;
      }
      case kListLayoutIndividual:
        height = s->sizeTable != nullptr ? s->sizeTable->total() : 0.0f;
        break;
      default:
        height = s->cellSize.y * static_cast<float>(s->itemCount);
        break;
    }
    // The section's height includes its header, and minSize is a floor for the sum. The space this
    // adds lies below the last cell.
    s->extent = Vector4(std::max(s->minSize.x, width), std::max(s->minSize.y, height + hdr),
                        size.z, size.w);
  }
  float start = 0.0f;
  for (SharedRef<ListSection>& s : sections_) {
    s->start = start;
    start -= s->extent.y;
  }
  content_end_ = start;
  if (content_end_ == 0.0f) {
    SetViewBox(Vector4(0.0f, 0.0f, 0.0f, 0.0f));
    return;
  }
  const float insets = insets_.y + insets_.w;
  // Short content gets a taller box, so that box and insets together fill the view. With height
  // 400, content 250 and insets 50, bottom is -350 instead of -250.
  const float bottom = insets - content_end_ < h ? insets - h : content_end_;
  SetViewBox(Vector4(-w * 0.5f, 0.0f, w * 0.5f, bottom));
  if (content_height_before <= h) {
    // A list that grows out of a fitting state is shown from its top.
    const Vector2 p(0.0f, content_bounds_.y - h * 0.5f);
    const Vector2 now = GetScrollPosition();
    if (!IsBeingDragged() && (now.x != p.x || now.y != p.y)) {
      ScrollTo(p, nullptr);
      UpdateBarValues();
    }
  }
}

// Moves the content against the anchor's shift so that the anchor stays put on screen. If 100 is
// inserted above it, its top goes from -300 to -400, delta is -100 and the content moves from 600
// to 700.
void ListView::KeepAnchor(const Anchor& anchor) {
  ListSection* s = anchor.section;
  const float y = anchor.cell != nullptr ? s->CellsTop() - s->ItemOffset(anchor.cell->index)
                                         : s->start;
  const float delta = y - anchor.reference;
  if (delta == 0.0f) return;
  // The raised count keeps the scroll change from starting another pass within this one.
  ++refresh_suspend_count_;
  const Vector2 p = ContentPosition();
  SetContentPosition(Vector2(p.x, p.y - delta), nullptr);
  --refresh_suspend_count_;
  const int32_t key_section = s->index;
  const int32_t key_index = anchor.cell != nullptr ? anchor.cell->index : -1;
  // Cells from the anchor onwards shift with the content, so they do not appear to glide when
  // placed. Earlier cells keep their old targets and may glide to the new ones. A header anchor
  // uses index -1, which takes in its whole section.
  for (ListCell* cell : active_cells_) {
    const int32_t cs = cell->SectionIndex();
    if (cs < key_section || (cs == key_section && cell->index < key_index)) continue;
    ShiftCell(cell, delta);
  }
}

void ListView::ShiftCell(ListCell* cell, float delta) {
  // The target moves even for a dragged cell, whose widget is left where the pointer holds it.
  cell->target.y += delta;
  if (cell == dragged_cell_ || cell->widget == nullptr) return;
  WidgetBase* w = cell->widget;
  // A glide is finished first, so that delta is not added to a position halfway along it.
  if (w->FindAnimation(kKeyPosition) != nullptr) (void)w->FinishAnimation(kKeyPosition);
  const Vector4 p = w->GetPosition(0);
  (void)w->SetPosition(Vector4(p.x, p.y + delta, 0.0f, 0.0f), nullptr, kKeyPosition);
}

// Chooses how this pass positions things near the edges. The placements are shared instances, so
// their limits are set afresh before one is returned rather than assumed from an earlier pass.
EdgeFree* ListView::ChoosePlacement() {
  EdgeFree& fixed = EdgeFree::Instance();
  fixed.SetLimits(view_box_.y, view_box_.w);
  const float h = Height();
  if (default_dir_ == 0 && h >= content_size_.y) return &fixed;
  const float py = ContentPosition().y;
  // Negative when the view reaches above the content: with bounds.y 0, height 400 and content at
  // 150, a is -50. Below, b is positive when the view reaches past the bottom.
  const float a = content_bounds_.y + py - h * 0.5f;
  if (a < 0.0f) {
    EdgeStretchStartY& top = EdgeStretchStartY::Instance();
    top.SetOvershoot(a);
    return &top;
  }
  const float b = content_bounds_.w + py + h * 0.5f;
  if (b > 0.0f) {
    EdgeStretchEndY& bottom = EdgeStretchEndY::Instance();
    bottom.SetEnd(b, view_box_.w, h);
    return &bottom;
  }
  // Used when the view is exactly on an edge right after a stretched pass. It lasts one pass,
  // because last_placement_ then names the hold and the next unstretched pass returns the fixed
  // placement.
  if ((a == 0.0f || b == 0.0f) && (last_placement_ == &EdgeStretchStartY::Instance() ||
                                   last_placement_ == &EdgeStretchEndY::Instance())) {
    EdgeHold& hold = EdgeHold::Instance();
    hold.SetLimits(view_box_.y, view_box_.w);
    return &hold;
  }
  return &fixed;
}

// Makes and destroys headers through the factory and keeps their sibling order equal to the
// section order. Without a factory, existing headers and first_header_widget_ are left alone.
void ListView::RealizeHeaders(const Vector2& mapped) {
  if (header_factory_ == nullptr) return;
  first_header_widget_ = nullptr;
  WidgetBase* previous = nullptr;
  bool created_before = false;
  for (SharedRef<ListSection>& s : sections_) {
    bool created_now = false;
    if (s->headerSize != 0.0f) {
      // The whole section is tested, not just the header's strip, because a sticky header is
      // needed while any of its section shows.
      const float hi = std::min(s->start, mapped.x);
      const float lo = std::max(s->start - s->extent.y, mapped.y);
      const bool empty = hi <= lo;
      if (empty && s->header != nullptr) {
        WidgetBase* header = s->header;
        // Cleared before Destroy, so the section does not point to a widget that is being
        // destroyed.
        s->header = nullptr;
        header_factory_->Destroy(ListHeaderRequest{this, s->index, header});
      } else if (!empty && s->header == nullptr) {
        s->header = header_factory_->Create(ListHeaderRequest{this, s->index, content_parent_});
        created_now = s->header != nullptr;
      }
    }
    if (first_header_widget_ == nullptr) first_header_widget_ = s->header;
    if (s->header != nullptr) {
      // Once one header has been created, every later one is queued after its predecessor again,
      // which restores the order whatever place the new widget took.
      if ((created_now || created_before) && previous != nullptr) {
        (void)s->header->QueueMoveAfter(previous);
      }
      previous = s->header;
    }
    created_before = created_before || created_now;
  }
}

// Gives the half-open range of items that meet the mapped span, and 0, 0 when none do.
void ListView::VisibleRange(ListSection* s, const Vector2& mapped, int32_t* first, int32_t* last) {
  *first = 0;
  *last = 0;
  if (s->itemCount <= 0) return;
  const float m_top = mapped.x;
  const float m_bottom = mapped.y;
  const float cells_top = s->CellsTop();
  // a and b are the top and bottom of the cell area clamped to the span; they coincide when the
  // two do not overlap. d1 and d2 are the same edges as distances below the first cell's top.
  const float a = std::max(m_bottom, std::min(m_top, cells_top));
  const float b = std::max(m_bottom, std::min(m_top, s->start - s->extent.y));
  if (a - b == 0.0f) return;
  const float d1 = cells_top - a;
  const float d2 = cells_top - b;
  int32_t f = 0;
  int32_t l = 0;
  if (s->sizeTable != nullptr) {
    f = std::max(0, s->sizeTable->FindContaining(d1));
    l = s->sizeTable->FindFirstAtOrAfter(d2);
  } else {
    const float h = s->cellSize.y;
    const bool grid = s->layoutMode == kListLayoutGrid;
    const int32_t columns = grid ? std::max(1, s->columns) : 1;
    const int32_t rows = grid ? s->rows : s->itemCount;
    // With rows of 100, d1 = 250 and d2 = 650, the first row is 2 and ceil(450 / 100) = 5 rows
    // follow, so rows 2 to 6 are used. In a grid of 3 columns that is items 6 up to but not
    // including 21, cut to itemCount.
    const int32_t row_first = RowOf(d1, h, rows);
    const int32_t row_count = RowsCeil(d2 - h * static_cast<float>(row_first), h, rows);
    const int64_t lf = static_cast<int64_t>(row_first) * columns;
    const int64_t ll = static_cast<int64_t>(std::min(rows, row_first + row_count)) * columns;
    f = static_cast<int32_t>(std::min<int64_t>(lf, s->itemCount));
    l = static_cast<int32_t>(std::min<int64_t>(ll, s->itemCount));
  }
  l = std::min(l, s->itemCount);
  *first = std::min(f, l);
  *last = l;
}

// Gives back cells outside the range before making missing ones. The loop runs backwards so that
// erasing does not move entries still to be visited. The dragged cell is kept wherever it is,
// because the drag still refers to it.
void ListView::RealizeCells(ListSection* s, int32_t first, int32_t last) {
  for (int32_t i = s->cells.Count() - 1; i >= 0; --i) {
    ListCell* cell = s->cells[i].Get();
    if ((cell->index >= first && cell->index < last) || cell == dragged_cell_) continue;
    cell->Retire();
    (void)s->cells.EraseRange(i, i + 1);
  }
  const bool list_focused = (state_flags0_ & kFlag0Focused) != 0;
  for (int32_t i = first; i < last; ++i) {
    // Cells that already exist keep their widgets; only gaps in the range are filled.
    if (s->FindCell(i) >= 0) continue;
    GlobalPtr<ListCell> made = MakeGlobal<ListCell>();
    if (made == nullptr) return;
    ListCell* cell = made.Detach();
    cell->section = s;
    cell->index = i;
    // From here ref owns the cell, so each early exit below releases it.
    SharedRef<ListCell> ref = SharedRef<ListCell>::Adopt(cell);
    if (ref.Get() == nullptr) return;
    WidgetBase* w =
        cell_factory_ != nullptr
            ? cell_factory_->CreateCell(ListCellRequest{this, s->index, i, content_parent_})
            : nullptr;
    if (w == nullptr) continue;  // the factory made nothing: no cell this pass
    cell->widget = w;
    ListItem* item = ListItem::From(w);
    if (item != nullptr) item->set_cell(cell);
    // New cells go before the dragged widget, or before the first header, so both stay behind them
    // in sibling order.
    if (dragged_cell_ != nullptr && dragged_cell_->widget != nullptr) {
      (void)w->QueueMoveBefore(dragged_cell_->widget);
    } else if (first_header_widget_ != nullptr) {
      (void)w->QueueMoveBefore(first_header_widget_);
    }
    const Vector4 p = w->GetPosition(1);
    // A widget starting at the origin leaves target at 0, 0, which MoveCellWidget takes as a sign
    // to place it without a glide.
    cell->target = Vector2(p.x, p.y);
    // RefreshFocusHighlight cannot reach an item that has no cell, so the highlight is applied as
    // the cell is made.
    if (item != nullptr && list_focused && focus_section_ == s->index && focus_index_ == i) {
      item->SetFocused();
    }
    // When either record cannot grow, the cell is given up (its widget goes
    // back to the factory as `ref` drops it) and the pass makes no more:
    // the section and the active list keep holding the same cells.
    const int32_t at = LowerBoundByIndex(s->cells, i);
    if (s->cells.Insert(at, ref) < 0) return;
    if (!InsertActiveCell(cell)) {
      (void)s->cells.EraseRange(at, at + 1);
      return;
    }
  }
}

// Computes each cell's centre in content coordinates and hands it with the half height to the
// placement, which has the last word on the position.
void ListView::PlaceCells(ListSection* s, EdgeFree* placement) {
  const float base = s->CellsTop();
  const float w = s->cellSize.x;
  const float h = s->cellSize.y;
  const int32_t columns = std::max(1, s->columns);
  for (int32_t i = 0; i < s->cells.Count(); ++i) {
    ListCell* cell = s->cells[i].Get();
    const int32_t k = cell->index;
    Vector2 p;
    float half = h * 0.5f;
    if (s->sizeTable != nullptr && k < s->sizeTable->Count()) {
      half = s->sizeTable->Size(k) * 0.5f;
      p = Vector2(0.0f, base - s->sizeTable->Offset(k) - half);
    } else if (s->layoutMode == kListLayoutGrid) {
      // Columns are centred on x = 0. With 3 columns of 100 their centres are -100, 0 and 100;
      // item 4 falls in column 1 of row 1, so x is 0 and y is base - 150.
      const int32_t column = k % columns;
      const int32_t row = k / columns;
      p = Vector2(static_cast<float>(columns - 1) * w * -0.5f + w * static_cast<float>(column),
                  base - half - h * static_cast<float>(row));
    } else {
      p = Vector2(0.0f, base - half - h * static_cast<float>(k));
    }
    placement->PlaceCell(cell, p, half);
  }
}

void ListView::PlaceHeader(ListSection* s, EdgeFree* placement, const Vector2& span) {
  WidgetBase* header = s->header;
  if (header == nullptr) return;
  const uint8_t visible = s->itemCount != 0 || s->headerHideWhenEmpty == 0 ? 1 : 0;
  // Show and hide run only when the state changes, not on each pass.
  if (visible != s->headerShown) {
    s->headerShown = visible;
    if (visible != 0) {
      (void)header->ShowAnimated(1, 0.0f);
      header->Show(nullptr, 0, nullptr, 0.0f);
    } else {
      (void)header->HideAnimated(1, 0.0f);
      header->Hide(nullptr, 0, nullptr, 0.0f);
    }
  }
  const float hdr = s->EffectiveHeaderHeight();
  float top = s->start;
  if (s->headerSticky != 0) {
    const float sticky = placement->HeaderPosition(span, hdr);
    // A sticky header stays within its section: with start 0, extent 500 and header 50, top is
    // held between -450 and 0, so the section's end pushes it out of view.
    top = std::min(std::max(sticky, s->start - s->extent.y + hdr), s->start);
  }
  const float half = header->GetSize(0).y * 0.5f;
  placement->PlaceWidget(header, Vector4(0.0f, top - half, 0.0f, 0.0f), half);
}

// An unchanged target returns early, which leaves a running glide undisturbed. For the dragged
// cell only the target is recorded; DropCell sends the widget there later.
void ListView::MoveCellWidget(ListCell* cell, const Vector2& position, bool animate) {
  if (position.x == cell->target.x && position.y == cell->target.y) return;
  if (cell->target.x == 0.0f && cell->target.y == 0.0f) animate = false;
  cell->target = position;
  if (cell == dragged_cell_) return;
  SendToTarget(cell, animate);
}

void ListView::SendToTarget(ListCell* cell, bool animate) {
  WidgetBase* w = cell->widget;
  if (w == nullptr) return;
  std::unique_ptr<Timer> timing;
  if (animate) {
    const bool running = w->FindAnimation(kKeyPosition) != nullptr;
    if (running) (void)w->FinishAnimation(kKeyPosition);
    // During a cell size change no new glide starts, but one that was already running is replaced
    // by a glide to the new target rather than cut short with a jump.
    if (running || cell_size_change_depth_ == 0) {
      timing = TimerOrNone(kCellGlideCurve, 0, -1, kCellGlideMs, nullptr);
    }
  }
  const Vector4 target(cell->target.x, cell->target.y, 0.0f, 0.0f);
  if (w->SetPosition(target, std::move(timing), kKeyPosition) == kWidgetNoMemory) {
    // Without room for the glide the widget goes to its place at once: the
    // list counts the cell there, and a widget left behind would stand on
    // another cell's row (or, dropped, where the finger let it go).
    (void)w->SetPosition(target, nullptr, kKeyPosition);
  }
}

}  // namespace qel::widget
