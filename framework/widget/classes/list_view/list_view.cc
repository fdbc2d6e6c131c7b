// ListView: construction, records, sections, items, headers, factories and
// the view margin. The layout pass is in list_view_layout.cc, focus in
// list_view_focus.cc and cell drags in list_view_drag.cc.
#include "framework/widget/classes/list_view/list_view.h"

#include <algorithm>

#include "framework/widget/animation/property_descriptor.h"
#include "framework/widget/animation/vector_animation.h"
#include "framework/widget/classes/list_item/list_item.h"
#include "framework/widget/classes/list_view/list_view_records.h"
#include "framework/widget/classes/scroll_view_base/scroll_view_base_records.h"
#include "framework/widget/classes/scroll_view_base/scroll_view_parent.h"

namespace qel::widget {
namespace {

constexpr float kListDecelerationRate = 2.2f;
constexpr uint8_t kListFlags0 = 0x20;

const WidgetClassDescription kListViewClass{
    kListViewTypeName,
    &ScrollViewBase::Description(),
    &CreateWidgetOf<ListView>,
    {&CreateRecordOf<ListViewBaseResource>, nullptr, &CreateRecordOf<StyleListView>, nullptr,
     nullptr}};

bool SameVector(const Vector4& a, const Vector4& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

// The view margin as an animated property. Each step applies the margin
// without stopping the animations of its key, which would end this one at
// its first step.
void SetMarginVector(WidgetAnimation* animation, const Vector4& value) {
  if (ListView* list = ListView::From(animation->widget); list != nullptr) {
    list->ApplyViewMargin(Vector2(value.x, value.y));
  }
}
Vector4 GetMarginVector(WidgetAnimation* animation) {
  ListView* list = ListView::From(animation->widget);
  // Reads the margin in force now, not the end value of a queued animation.
  const Vector2 m = list != nullptr ? list->GetViewMargin(false) : Vector2();
  return Vector4(m.x, m.y, 0.0f, 0.0f);
}
const PropertyDescriptor kViewMarginDescriptor{kKeyViewMargin, &SetMarginVector,
                                               &GetMarginVector, nullptr, nullptr, false};

}  // namespace

const WidgetClassDescription& ListView::Description() { return kListViewClass; }

const Vector4& ListView::ClassDefaultCellSize() {
  static const Vector4 size(80.0f, 80.0f, 0.0f, 0.0f);
  return size;
}

ListView::ListView(WidgetBase* parent, int32_t creation_flags)
    : WidgetClass(parent, creation_flags), cell_size_initial_default_(ClassDefaultCellSize()) {
  deceleration_rate_ = kListDecelerationRate;
  state_flags0_ |= kListFlags0;
  SetStretchEnabled(false);
  // When the factory cannot be made, cell_factory_ stays null and IsWhole() answers false.
  if (auto made = MakeGlobal<ListCellFactory>()) cell_factory_ = made.Take();
}

ListView::~ListView() {
  // The cells go back through the cell factory while the list is whole.
  dragged_cell_ = nullptr;
  // The order matters: retiring the cells in a section's destructor needs the cell factory and the
  // active-cell array, so both must outlive the sections.
  sections_.Destroy();
  header_factory_.reset();
  cell_factory_.reset();
  active_cells_.Destroy();
}

void ListView::Destroy() {
  // The sections go only while no deletion is counting down; otherwise the call goes straight to
  // the base.
  if (delete_countdown_ == 0) RemoveSections(0, sections_.Count());
  ScrollViewBase::Destroy();
}

void ListView::ResizeDrawObjs() {
  Refresh();
  ScrollViewBase::ResizeDrawObjs();
}

int32_t ListView::UpdateLayoutAndNotify(bool full) {
  if (full) Refresh();
  return ScrollViewBase::UpdateLayoutAndNotify(full);
}

void ListView::SetContentPosition(const Vector2& position, ScrollAnimation* animation) {
  ScrollViewBase::SetContentPosition(position, animation);
  // The pass comes after the base has moved the content, because the visible range depends on the
  // new position.
  Refresh();
}

void ListView::OnCellMoved(int32_t section, int32_t from, int32_t to) {
  FireNotify(kListCellMovedCallback, static_cast<uint32_t>(section), static_cast<uint32_t>(from),
             static_cast<uint32_t>(to), 0);
}

void ListView::OnCellDragStarted(int32_t section, int32_t index) {
  FireNotify(kListCellDragStartedCallback, static_cast<uint32_t>(section),
             static_cast<uint32_t>(index), 0, 0);
}

void ListView::OnCellDragEnded(int32_t section, int32_t index) {
  FireNotify(kListCellDragEndedCallback, static_cast<uint32_t>(section),
             static_cast<uint32_t>(index), 0, 0);
}

// ---- Sections.

ListSection* ListView::GetSection(int32_t section) const {
  if (section < 0 || section >= sections_.Count()) return nullptr;
  return sections_[section].Get();
}

void ListView::InsertSections(int32_t index, int32_t count) {
  // An index equal to the section count is valid and appends.
  if (count < 1 || index < 0 || index > sections_.Count()) return;
  for (int32_t i = 0; i < count; ++i) {
    MustTest<SharedRef<ListSection>> section =
        MakeShared<ListSection>(this, index + i, cell_size_initial_default_);
    // Running out of room ends the loop but keeps the sections already inserted; the renumbering
    // below then covers whatever got in.
    if (!section || sections_.Insert(index + i, section.Take()) < 0) break;
  }
  for (int32_t i = index; i < sections_.Count(); ++i) sections_[i]->index = i;
  RecomputeFirstHeader();
}

void ListView::RemoveSections(int32_t index, int32_t count) {
  if (index < 0 || index >= sections_.Count()) return;
  // With 5 sections, index 3 and count 10, the count becomes 2.
  count = std::min(count, sections_.Count() - index);
  if (count <= 0) return;
  for (int32_t i = index; i < index + count; ++i) {
    ListSection* section = sections_[i].Get();
    // Cells and header go while the section still has its old index, since the requests to the
    // factories carry that index.
    RemoveSectionItems(section);
    DestroyHeaderWidget(section);
  }
  // The records leave the array before their destructors run, so that
  // nothing reached from a destructor sees a half-renumbered list.
  Array<SharedRef<ListSection>> removed;
  for (int32_t i = index; i < index + count; ++i) (void)removed.PushBack(sections_[i]);
  (void)sections_.EraseRange(index, index + count);
  for (int32_t i = index; i < sections_.Count(); ++i) sections_[i]->index = i;
  // Cuts the way back to the list before the references are dropped, which also covers a section
  // that another reference keeps alive.
  for (SharedRef<ListSection>& section : removed) section->list = nullptr;
  removed.Destroy();
  // Focus is moved only now, when the remaining sections have their new indexes.
  MoveFocusAfterSectionRemoval(index, count);
  RecomputeFirstHeader();
  ++structure_change_count_;
  Refresh();
}

void ListView::RemoveSectionItems(ListSection* section) {
  // itemCount bounds both the size-table erase and the cell drop, so it is zeroed last.
  if (section->sizeTable != nullptr) section->sizeTable->Erase(0, section->itemCount);
  DropSectionCells(section, 0, section->itemCount);
  section->itemCount = 0;
}

int32_t ListView::GetItemCount(int32_t section) const {
  const ListSection* s = GetSection(section);
  return s != nullptr ? s->itemCount : 0;
}

void ListView::InsertItems(int32_t section, int32_t index, int32_t count) {
  ListSection* s = GetSection(section);
  if (s == nullptr || count <= 0) return;
  index = std::clamp(index, 0, s->itemCount);
  // The size table grows first because it is the step that can fail: on failure the item count and
  // the cells are still untouched.
  if (s->sizeTable != nullptr && !s->sizeTable->Insert(index, count, s->cellSize.y)) return;
  for (SharedRef<ListCell>& cell : s->cells) {
    // Cells at or after the insertion point all move by the same amount, so the sorted order
    // holds. Inserting 2 items at index 3 turns cells 2, 3, 4 into 2, 5, 6.
    if (cell->index >= index) cell->index += count;
  }
  s->itemCount += count;
  ++structure_change_count_;
  Refresh();
  // A focused list that had no focus item, for instance because it was empty, can take one now
  // that there are items. This follows the refresh, so the new items' cells can already exist.
  if ((state_flags0_ & kFlag0Focused) != 0 && focus_section_ < 0 && tracked_pointer_ != -1) {
    const ListItemKey key = ChooseFocusCell(0.0f);
    focus_section_ = key.section;
    focus_index_ = key.index;
    RefreshFocusHighlight();
  }
}

void ListView::RemoveItems(int32_t section, int32_t index, int32_t count) {
  ListSection* s = GetSection(section);
  if (s == nullptr || index < 0 || index >= s->itemCount) return;
  // A count running past the end is cut to the items left, and a negative one ends the call at the
  // next test.
  const int32_t n = std::min(count, s->itemCount - index);
  if (n <= 0) return;
  if (s->sizeTable != nullptr) s->sizeTable->Erase(index, n);
  // Cells are dropped by their old indexes, so this must come before the renumbering. Removing 2
  // items at index 3 drops cells 3 and 4, then cell 5 becomes 3; in the other order the old cell 5
  // would fall into the dropped range.
  DropSectionCells(s, index, index + n);
  for (SharedRef<ListCell>& cell : s->cells) {
    if (cell->index >= index + n) cell->index -= n;
  }
  s->itemCount -= n;
  if (focus_section_ == section && focus_index_ >= index) {
    if (focus_index_ < index + n) {
      // itemCount is already reduced, so the item now at index is the one that followed the
      // removed range. The search starts at index - 1 because starting at index would pass over
      // it. Only when nothing follows does focus go backwards.
      ListItemKey key = NextItem(ListItemKey{section, index - 1});
      if (key.section < 0) key = PreviousItem(ListItemKey{section, index});
      focus_section_ = key.section;
      focus_index_ = key.index;
    } else {
      // The focused item is still there under a lower number: focus 7 becomes 5 when 2 items go at
      // index 3.
      focus_index_ -= n;
    }
    RefreshFocusHighlight();
  }
  ++structure_change_count_;
  Refresh();
}

void ListView::SetCellSize(int32_t section, const Vector4& size) {
  ListSection* s = GetSection(section);
  if (s == nullptr) return;
  // Each component is at least 1, so a section never gets a zero or negative row height from here.
  // The comparison uses the clamped size, so setting 0 on a section already at 1 is no change.
  const Vector4 clamped(std::max(size.x, 1.0f), std::max(size.y, 1.0f), std::max(size.z, 1.0f),
                        std::max(size.w, 1.0f));
  if (SameVector(clamped, s->cellSize)) return;
  s->cellSize = clamped;
  ++structure_change_count_;
  // Raised only around this pass, so that SendToTarget can tell a size change from other passes.
  // It is a count, not a flag, so a nested call leaves the outer one in force.
  ++cell_size_change_depth_;
  Refresh();
  --cell_size_change_depth_;
}

void ListView::SetLayoutMode(int32_t section, int32_t mode) {
  ListSection* s = GetSection(section);
  if (s == nullptr) return;
  if (mode < kListLayoutColumn || mode > kListLayoutIndividual) mode = kListLayoutColumn;
  if (mode == s->layoutMode) return;
  if (mode == kListLayoutIndividual) {
    // Without room for the size table the section keeps its mode.
    GlobalPtr<CellSizeTable> table = MakeGlobal<CellSizeTable>(s->itemCount, s->cellSize.y);
    if (table == nullptr) return;
    s->layoutMode = mode;
    s->sizeTable = table.Take();
  } else {
    s->layoutMode = mode;
    // The individual heights are lost here; a later return to that mode builds a new table from
    // the cell height.
    s->sizeTable.reset();
  }
  Refresh();
}

void ListView::SetColumnCount(int32_t section, int32_t n) {
  ListSection* s = GetSection(section);
  if (s == nullptr || s->columnCount == n) return;
  // This is the caller's figure; ItemOffset divides by columns, a separate field.
  s->columnCount = n;
  ++structure_change_count_;
  Refresh();
}

void ListView::SetSectionMinSize(int32_t section, const Vector2& size) {
  ListSection* s = GetSection(section);
  if (s == nullptr || (s->minSize.x == size.x && s->minSize.y == size.y)) return;
  s->minSize = size;
  ++structure_change_count_;
  Refresh();
}

void ListView::SetSectionGrouped(int32_t section, uint8_t grouped) {
  if (ListSection* s = GetSection(section); s != nullptr) s->grouped = grouped;
}

void ListView::SetItemHeight(int32_t section, int32_t index, float height) {
  ListSection* s = GetSection(section);
  if (s == nullptr || s->sizeTable == nullptr || index < 0 || index >= s->itemCount) return;
  // A negative height counts as 0 here, so passing -5 for an item already 0 high starts no pass.
  if (s->sizeTable->Size(index) == std::max(0.0f, height)) return;
  s->sizeTable->SetSize(index, height);
  ++structure_change_count_;
  Refresh();
}

// ---- Headers.

void ListView::DestroyHeaderWidget(ListSection* section) {
  WidgetBase* header = section->header;
  if (header == nullptr) return;
  // Cleared before the widget is destroyed, so that code reached from the destruction does not
  // find the dying header in the section.
  section->header = nullptr;
  // A non-zero headerSize marks a header that belongs to the header factory, and zero marks one
  // handed in by the caller. Only the first kind goes back through the factory; without a factory
  // the widget is destroyed directly.
  if (section->headerSize != 0.0f && header_factory_ != nullptr) {
    header_factory_->Destroy(ListHeaderRequest{this, section->index, header});
  } else {
    header->Destroy();
  }
}

void ListView::SetSectionHeader(int32_t section, WidgetBase* widget, uint8_t sticky,
                                uint8_t hide_when_empty) {
  ListSection* s = GetSection(section);
  if (s == nullptr) return;
  if (s->headerSize != 0.0f) {
    // Must run while headerSize is still non-zero, because DestroyHeaderWidget uses it to choose
    // the factory path. Zeroing it afterwards marks the section as having a caller's header.
    if (s->header != nullptr) DestroyHeaderWidget(s);
    s->headerSize = 0.0f;
  }
  // Passing the widget already in place only updates the flags. A different one, or null, destroys
  // the old header, so the caller must not use that one afterwards.
  if (widget != s->header) {
    if (s->header != nullptr) s->header->Destroy();
    s->header = widget;
  }
  s->headerSticky = sticky;
  s->headerHideWhenEmpty = hide_when_empty;
  s->headerShown = 1;
  if (widget != nullptr && content_parent_ != nullptr) {
    if (widget->parent_ != content_parent_) {
      (void)widget->QueueTreeOperation(reinterpret_cast<uintptr_t>(content_parent_), 0,
                                       kTreeMoveUnder);
    }
    for (int32_t i = section + 1; i < sections_.Count(); ++i) {
      if (WidgetBase* later = sections_[i]->header; later != nullptr) {
        (void)later->QueueMoveAfter(widget);
        break;
      }
    }
  }
  RecomputeFirstHeader();
  ++structure_change_count_;
  Refresh();
}

void ListView::SetSectionHeaderSize(int32_t section, const Vector2& size, uint8_t sticky,
                                    uint8_t hide_when_empty) {
  ListSection* s = GetSection(section);
  if (s == nullptr) return;
  // Here the header is the caller's, not the factory's. It has to go before a non-zero headerSize
  // is stored, or it would later be handed to the factory as one of its own.
  if (s->headerSize == 0.0f && s->header != nullptr) {
    s->header->Destroy();
    s->header = nullptr;
  }
  // Only the height is kept. EffectiveHeaderHeight reserves it until a header widget exists, and
  // then uses the widget's own height.
  s->headerSize = size.y;
  s->headerSticky = sticky;
  s->headerHideWhenEmpty = hide_when_empty;
  s->headerShown = 1;
  Refresh();
}

Vector4 ListView::GetSectionHeaderSize(int32_t section) {
  ListSection* s = GetSection(section);
  // The same rule as in EffectiveHeaderHeight: a hidden header of an empty section has no size.
  if (s == nullptr || (s->itemCount == 0 && s->headerHideWhenEmpty != 0)) return Vector4();
  if (s->header != nullptr) return s->header->GetSize(0);
  // Without a widget the reserved height fills all four components: 40 gives (40, 40, 40, 40).
  return Vector4(s->headerSize, s->headerSize, s->headerSize, s->headerSize);
}

void ListView::RecomputeFirstHeader() {
  // A plain pointer to the header of the lowest-numbered section that has one, or null. It has to
  // be worked out again whenever headers or sections change, or it could point to a destroyed
  // widget.
  first_header_widget_ = nullptr;
  for (const SharedRef<ListSection>& s : sections_) {
    if (s->header != nullptr) {
      first_header_widget_ = s->header;
      return;
    }
  }
}

void ListView::SetHeaderFactory(ListHeaderFactory* factory) {
  for (SharedRef<ListSection>& s : sections_) {
    // Factory-made headers go back to the factory that made them, before the reset below deletes
    // it. Headers set by the caller have headerSize 0 and stay.
    if (s->header != nullptr && s->headerSize != 0.0f) DestroyHeaderWidget(s.Get());
  }
  header_factory_.reset(factory);
  RecomputeFirstHeader();
  ++structure_change_count_;
  Refresh();
}

void ListView::SetCellFactory(ListCellFactory* factory) {
  // The old factory goes first: the cells it made are handed to the new one.
  if (factory == nullptr) {
    // Without room for a default factory the old one stays.
    GlobalPtr<ListCellFactory> made = MakeGlobal<ListCellFactory>();
    if (made == nullptr) return;
    factory = made.Detach();
  }
  cell_factory_.reset(factory);
  // The drag ends before the cells are dropped, while the dragged cell still exists.
  ReleaseCellDrag(-1);
  dragged_cell_ = nullptr;
  for (SharedRef<ListSection>& s : sections_) DropSectionCells(s.Get(), 0, s->itemCount);
  // A negative section alone means no focus; the index is not looked at then.
  focus_section_ = -1;
  RefreshFocusHighlight();
  // Calls the base version, since the list's own override would run a pass here as well. One pass
  // at the end is enough, once the position and the bars are settled.
  ScrollViewBase::SetContentPosition(Vector2(0.0f, 0.0f), nullptr);
  UpdateBarLayout();
  Refresh();
}

// ---- Cells.

void ListView::DropSectionCells(ListSection* section, int32_t first, int32_t last) {
  // Turns the item range, last excluded, into positions in the sorted array. With cells for items
  // 4, 5, 6 and 9, the range 5 to 9 gives positions 1 to 3, so items 5 and 6 go and 9 stays.
  const int32_t p0 = LowerBoundByIndex(section->cells, first);
  const int32_t p1 = LowerBoundByIndex(section->cells, last);
  if (p1 <= p0) return;
  // Retired before the erase, which drops the array's references and may free the cells.
  for (int32_t i = p0; i < p1; ++i) section->cells[i]->Retire();
  (void)section->cells.EraseRange(p0, p1);
}

void ListView::RetireCell(ListCell* cell) {
  if (cell == dragged_cell_) dragged_cell_ = nullptr;
  ListItem* item = ListItem::From(cell->widget);
  if (item != nullptr) {
    // The factory decides what becomes of the widget, so the item must let go of the cell before
    // the widget is handed over.
    item->set_cell(nullptr);
    item->ReleaseDrag(-1);
  }
  // Key and widget are copied once, so the hidden notice, the search and the final handover all
  // use the same values, whatever the calls in between do to the cell.
  const ListCellRequest request{this, cell->SectionIndex(), cell->index, cell->widget};
  // Sent only for a cell that was announced as shown, which keeps the two notices paired.
  if (cell->shown_notified != 0 && cell_factory_ != nullptr) cell_factory_->OnCellHidden(request);
  const int32_t at = ActiveCellPosition(request.section, request.index);
  if (at < active_cells_.Count() && active_cells_[at] == cell) {
    (void)active_cells_.EraseRange(at, at + 1);
  } else {
    // Keys may be in flux while a section's items are renumbered: look the
    // cell up by identity.
    for (int32_t i = 0; i < active_cells_.Count(); ++i) {
      if (active_cells_[i] == cell) {
        (void)active_cells_.EraseRange(i, i + 1);
        break;
      }
    }
  }
  // The widget goes last, when the active array no longer holds the cell. Clearing the pointer
  // afterwards keeps a second retirement from handing the same widget over again.
  if (request.widget != nullptr && cell_factory_ != nullptr) cell_factory_->DestroyCell(request);
  cell->widget = nullptr;
}

int32_t ListView::ActiveCellPosition(int32_t section, int32_t index) const {
  // Binary search in (section, index) order, giving the first entry not before the key, or the
  // count when there is none. With (0,4), (1,0), (1,3), the key (1,2) gives 2, the place to insert
  // it. Callers must check whether the entry found is really theirs.
  ListCell* const* at = std::partition_point(
      active_cells_.begin(), active_cells_.end(), [section, index](const ListCell* c) {
        const int32_t s = c->SectionIndex();
        return s < section || (s == section && c->index < index);
      });
  return static_cast<int32_t>(at - active_cells_.begin());
}

bool ListView::InsertActiveCell(ListCell* cell) {
  const int32_t at = ActiveCellPosition(cell->SectionIndex(), cell->index);
  // An entry with the same key counts as success and nothing is added, so the array holds no key
  // twice.
  if (at < active_cells_.Count() && active_cells_[at]->SectionIndex() == cell->SectionIndex() &&
      active_cells_[at]->index == cell->index) {
    return true;
  }
  return active_cells_.Insert(at, cell) >= 0;
}

ListCell* ListView::FindCell(int32_t section, int32_t index) const {
  const ListSection* s = GetSection(section);
  if (s == nullptr) return nullptr;
  const int32_t at = s->FindCell(index);
  // Null is an ordinary answer for a valid item: items out of view have no cell.
  return at >= 0 ? s->cells[at].Get() : nullptr;
}

WidgetBase* ListView::GetCellWidget(int32_t section, int32_t index) const {
  const ListCell* cell = FindCell(section, index);
  return cell != nullptr ? cell->widget : nullptr;
}

ListItemKey ListView::GetActiveCellKey(int32_t i) const {
  if (i < 0 || i >= active_cells_.Count()) return ListItemKey{};
  return ListItemKey{active_cells_[i]->SectionIndex(), active_cells_[i]->index};
}

PropertyStore* ListView::GetPropertyStore(int32_t section) {
  ListSection* s = GetSection(section);
  return s != nullptr ? &s->properties : &properties_;
}

void ListView::ResumeRefresh() {
  // An unbalanced resume must not leave the count negative, which would
  // stop the list from ever laying itself out again.
  if (refresh_suspend_count_ <= 0) return;
  // Only the resume that brings the count to 0 runs the pass; after two suspends the first resume
  // leaves 1 and does nothing more.
  if (--refresh_suspend_count_ == 0) Refresh();
}

// ---- View margin.

void ListView::SetViewMargin(const Vector2& margin, std::unique_ptr<Timer> timing) {
  // Without a timer the margin applies at once. A running margin animation is stopped first, or
  // its next step would overwrite the new value.
  if (timing == nullptr) {
    (void)StopAnimation(kKeyViewMargin);
    ApplyViewMargin(margin);
    return;
  }
  // The animation starts from the margin in force at this moment, which may be partway through an
  // earlier animation.
  const Vector2 current = GetViewMargin(false);
  (void)AddAnimation(
      kKeyViewMargin,
      MakeGlobal<VectorAnimation>(std::move(timing), this, nullptr, nullptr, 0,
                                  &kViewMarginDescriptor, Vector4(current.x, current.y, 0.0f, 0.0f),
                                  Vector4(margin.x, margin.y, 0.0f, 0.0f)),
      2);
}

void ListView::ApplyViewMargin(const Vector2& margin) {
  // The margin's x becomes the insets' y and its y the insets' w, while the other two stay. A
  // margin of (10, 20) on insets (1, 0, 2, 0) gives (1, 10, 2, 20).
  const Vector4 insets(insets_.x, margin.x, insets_.z, margin.y);
  // Animation steps that change nothing stop here and cost no pass.
  if (SameVector(insets, insets_)) return;
  SetInsets(insets);
  UpdateBarLayout();
  Refresh();
}

Vector2 ListView::GetViewMargin(bool target) {
  if (target) {
    // With no margin target queued, the current margin is also the final one, so the code falls
    // through to the insets.
    if (const Vector4* t = LastQueuedVectorTarget(kKeyViewMargin); t != nullptr) {
      return Vector2(t->x, t->y);
    }
  }
  return Vector2(insets_.y, insets_.w);
}

}  // namespace qel::widget
