// ListView: the focused cell, pad navigation and scrolling to a cell.
#include <algorithm>
#include <cmath>
#include <limits>

#include "framework/widget/base/widget_globals.h"
#include "framework/widget/classes/list_item/list_item.h"
#include "framework/widget/classes/list_view/list_view.h"
#include "framework/widget/environment/environment.h"
#include "framework/widget/event/widget_event.h"

namespace qel::widget {
namespace {

constexpr uint32_t kFocusScrollCurve = 0x17;
// The band around the view's edges that ChooseFocusCell looks past.
constexpr float kFocusBand = 0.1f;
// Align 3 keeps an item inside the middle 80 % of the view.
constexpr float kVisibleBand = 0.4f;

}  // namespace

float ListView::ItemHeightOf(const ListCell* cell) const {
  return cell->section != nullptr ? cell->section->ItemHeight(cell->index) : 0.0f;
}

// Reaches only cells that exist now; RealizeCells highlights a focused item whose cell is made
// later. It must run after each change of the focus key or of the focused flag.
void ListView::RefreshFocusHighlight() {
  const bool focused = (state_flags0_ & kFlag0Focused) != 0 && focus_section_ >= 0;
  for (ListCell* cell : active_cells_) {
    ListItem* item = ListItem::From(cell->widget);
    if (item == nullptr) continue;
    if (focused && cell->SectionIndex() == focus_section_ && cell->index == focus_index_) {
      item->SetFocused();
    } else {
      item->ClearFocused();
    }
  }
}

// Picks a first focus among the existing cells: for direction >= 0 the first one wholly below a
// line near the view's top, otherwise the last one wholly above a line near its bottom. If none
// qualifies, the cell with the nearest centre wins. It compares target positions, so running
// glides do not affect the choice.
ListItemKey ListView::ChooseFocusCell(float direction) {
  if (active_cells_.IsEmpty()) return ListItemKey{};
  const Vector2 span = VisibleSpan();
  const float m = kFocusBand * Height();
  float target = 0.0f;
  const ListCell* found = nullptr;
  if (direction >= 0.0f) {
    // At the very top the line is the box edge, so the first item can be chosen. Further down it
    // lies a tenth of the view inside: with height 400 and span.x = -400 it is -440.
    target = view_box_.y <= span.x ? view_box_.y : span.x - m;
    for (const ListCell* cell : active_cells_) {
      if (cell->target.y + ItemHeightOf(cell) * 0.5f <= target) {
        found = cell;
        break;
      }
    }
  } else {
    target = view_box_.w >= span.y ? view_box_.w : span.y + m;
    for (int32_t i = active_cells_.Count() - 1; i >= 0; --i) {
      const ListCell* cell = active_cells_[i];
      if (cell->target.y - ItemHeightOf(cell) * 0.5f >= target) {
        found = cell;
        break;
      }
    }
  }
  if (found == nullptr) {
    float best = std::numeric_limits<float>::max();
    for (const ListCell* cell : active_cells_) {
      const float d = std::fabs(cell->target.y - target);
      if (d < best) {
        best = d;
        found = cell;
      }
    }
  }
  if (found == nullptr) return ListItemKey{};
  return ListItemKey{found->SectionIndex(), found->index};
}

// Steps over empty sections. At the end of the list it returns the default key, which callers
// recognise by its negative section.
ListItemKey ListView::NextItem(const ListItemKey& key) const {
  const ListSection* s = GetSection(key.section);
  if (s == nullptr) return ListItemKey{};
  if (key.index + 1 < s->itemCount) return ListItemKey{key.section, key.index + 1};
  for (int32_t t = key.section + 1; t < sections_.Count(); ++t) {
    if (sections_[t]->itemCount > 0) return ListItemKey{t, 0};
  }
  return ListItemKey{};
}

ListItemKey ListView::PreviousItem(const ListItemKey& key) const {
  const ListSection* s = GetSection(key.section);
  if (s == nullptr) return ListItemKey{};
  // The min copes with an index left over from a longer section: index 9 with 5 items gives 4.
  if (key.index > 0) return ListItemKey{key.section, std::min(key.index, s->itemCount) - 1};
  for (int32_t t = key.section - 1; t >= 0; --t) {
    if (sections_[t]->itemCount > 0) return ListItemKey{t, sections_[t]->itemCount - 1};
  }
  return ListItemKey{};
}

ListItemKey ListView::NextSectionItem(const ListItemKey& key) const {
  for (int32_t t = std::max(0, key.section + 1); t < sections_.Count(); ++t) {
    if (sections_[t]->itemCount > 0) return ListItemKey{t, 0};
  }
  return ListItemKey{};
}

// Lands on the first item of the earlier section, unlike PreviousItem, which enters it at its
// last.
ListItemKey ListView::PreviousSectionItem(const ListItemKey& key) const {
  for (int32_t t = std::min(key.section - 1, sections_.Count() - 1); t >= 0; --t) {
    if (sections_[t]->itemCount > 0) return ListItemKey{t, 0};
  }
  return ListItemKey{};
}

// Expects the sections to be gone already, so index now names the first one after the gap. A focus
// inside the removed range goes to the next non-empty section, else to the previous one, else to
// none. A later focus is renumbered: removing 2 sections at 1 turns section 4 into 2.
void ListView::MoveFocusAfterSectionRemoval(int32_t index, int32_t count) {
  if (focus_section_ < index) return;
  if (focus_section_ < index + count) {
    ListItemKey key = NextSectionItem(ListItemKey{index - 1, -1});
    if (key.section < 0) key = PreviousSectionItem(ListItemKey{index, -1});
    focus_section_ = key.section;
    focus_index_ = key.index;
  } else {
    focus_section_ -= count;
  }
  RefreshFocusHighlight();
}

// A positive direction.y moves to the previous item and a negative one to the next. A zero
// direction, as sent by OnFocusGained, keeps an existing focus or picks a first one. False means
// that focus could not move, including for a purely sideways direction.
bool ListView::ScrollByDirection(const Vector2& direction) {
  if (!snap_points_.empty()) return ScrollViewBase::ScrollByDirection(direction);
  const float d = -direction.y;
  if (d == 0.0f) {
    if (direction.x != 0.0f) return false;
    if (focus_section_ >= 0) return true;
  }
  const ListItemKey focus = GetFocus();
  ListItemKey next;
  if (focus_section_ < 0) {
    next = ChooseFocusCell(d);
    focus_section_ = next.section;
    focus_index_ = next.index;
    if (next.section < 0) return false;
  } else {
    next = d < 0.0f ? PreviousItem(focus) : NextItem(focus);
    if (next.section < 0 || next == focus) return false;
  }
  // ScrollToCell also records the new focus and refreshes the highlight, so neither is done here
  // for a step to another item.
  ScrollToCell(next.section, next.index, kAlignCellVisible,
               TimerOrNone(kFocusScrollCurve, 0, -1, snap_anim_time_, nullptr));
  return true;
}

// Forwards a pad event to the focused cell's widget as a targeted copy and consumes the original.
// Events that already have a target go to the base class, so a copy that came back here would not
// be forwarded again. Buttons 1 to 4 also go to the base.
int32_t ListView::OnPad(WidgetEvent* event) {
  const ListCell* cell = focus_section_ >= 0 ? FindCell(focus_section_, focus_index_) : nullptr;
  const uint32_t button = event != nullptr ? event->data & 0xFF : 0;
  if (event == nullptr || (button >= 1 && button <= 4) ||
      (state_flags0_ & kFlag0Focused) == 0 || event->target != nullptr || cell == nullptr ||
      cell->widget == nullptr || environment_ == nullptr) {
    return ScrollViewBase::OnPad(event);
  }
  WidgetEvent copy = *event;
  copy.kind = (copy.kind & ~kEventRouteMask) | kEventRouteTarget;
  copy.target = cell->widget;
  (void)environment_->event_queue().Post(copy);
  event->MarkConsumed();
  return 0;
}

int32_t ListView::OnFocusGained(WidgetEvent* event) {
  (void)ScrollByDirection(Vector2(0.0f, 0.0f));
  RefreshFocusHighlight();
  return 1;
}

int32_t ListView::OnFocusLost(WidgetEvent* event) {
  RefreshFocusHighlight();
  return 1;
}

void ListView::SetTrackedPointer(int32_t pointer) {
  ScrollViewBase::SetTrackedPointer(pointer);
  // Tracking a pointer drops the pad focus. focus_index_ may stay stale because readers test the
  // section first.
  focus_section_ = -1;
  RefreshFocusHighlight();
}

// Works out where the view's centre should be, in content coordinates. An index outside the
// section aims at the section's start with zero height. Only kAlignCellVisible moves the focus as
// well, even when no scrolling is needed.
void ListView::ScrollToCell(int32_t section, int32_t index, int32_t align,
                            std::unique_ptr<Timer> timing) {
  ListSection* s = GetSection(section);
  if (s == nullptr) return;
  // f picks the point of the item that is aligned: top edge, bottom edge or centre. For an item at
  // offset 300, 100 high, with CellsTop 0 and a view of 400, top gives y = -300 and target -500;
  // bottom gives -400 and -200.
  const float f = align == kAlignCellTop ? 0.0f : align == kAlignCellBottom ? 1.0f : 0.5f;
  float y = s->start;
  float h = 0.0f;
  if (index >= 0 && index < s->itemCount) {
    h = s->ItemHeight(index);
    y = s->CellsTop() - (s->ItemOffset(index) + h * f);
  }
  const float view_h = Height();
  float target = y;
  switch (align) {
    case kAlignCellTop: target = y - view_h * 0.5f; break;
    case kAlignCellBottom: target = y + view_h * 0.5f; break;
    case kAlignCellVisible:
      // Scrolls only as far as needed to bring the item into the middle band. With view 400 the
      // band reaches 160 each way; from centre -200, an item ending at -400 passes -360, so the
      // target is -240. An item too tall for the band is centred instead.
      if (h < 2.0f * kVisibleBand * view_h) {
        const float c = -ContentPosition().y;
        const float r = kVisibleBand * view_h;
        if (y + h * 0.5f > c + r) {
          target = (y + h * 0.5f) - r;
        } else if (y - h * 0.5f < c - r) {
          target = (y - h * 0.5f) + r;
        } else {
          target = c;
        }
      }
      break;
    default: break;
  }
  // Keeps the view inside the content. The upper bound is applied last, so content shorter than
  // the view is aligned to its top.
  target = std::min(std::max(target, content_bounds_.w + view_h * 0.5f),
                    content_bounds_.y - view_h * 0.5f);
  const Vector2 p(0.0f, target);
  if (align == kAlignCellVisible) {
    const Vector2 now = GetScrollPosition();
    if (now.x != p.x || now.y != p.y) ScrollTo(p, std::move(timing), 1, 1);
    focus_section_ = section;
    focus_index_ = index;
    RefreshFocusHighlight();
  } else {
    ScrollTo(p, std::move(timing), 1, 0);
  }
}

}  // namespace qel::widget
