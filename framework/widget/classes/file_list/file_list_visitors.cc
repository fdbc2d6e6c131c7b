#include "framework/widget/classes/file_list/file_list_visitors.h"

#include "framework/widget/classes/file_list/file_list.h"
#include "framework/widget/classes/list_item/list_item.h"

namespace qel::widget {
namespace {

CollectedEntry Entry(uint64_t key, int32_t index) {
  return CollectedEntry{static_cast<uint32_t>(key), static_cast<uint32_t>(key >> 32), index, 0};
}

}  // namespace

void FileListSectionVisitor::InsertSections(int32_t start, int32_t count) {
  list_->InsertSections(start, count);
}

void FileListSectionVisitor::RemoveSections(int32_t start, int32_t count) {
  list_->RemoveSections(start, count);
}

int32_t FileListSectionVisitor::GetSectionCount() { return list_->GetSectionCount(); }

void FileListSectionVisitor::CollectSections(CollectedEntryArray* out) {
  if (out == nullptr) return;
  int32_t last = -1;
  for (int32_t i = 0; i < list_->GetActiveCellCount(); ++i) {
    const int32_t section = list_->GetActiveCellKey(i).section;
    if (section == last) continue;  // the active cells are sorted by section
    last = section;
    (void)out->PushBack(Entry(list_->SectionKeyOf(section), section));
  }
}

void FileListSectionVisitor::SetSectionLayout(int32_t section, const SectionLayoutRecord& layout) {
  list_->SetLayoutMode(section, layout.layoutMode);
  const Vector4& size = layout.cellSize;
  if (size.x != 0.0f || size.y != 0.0f || size.z != 0.0f || size.w != 0.0f) {
    list_->SetCellSize(section, size);
  }
  list_->SetColumnCount(section, layout.columnCount);
  list_->SetSectionMinSize(section, layout.minSize);
  list_->SetSectionGrouped(section, layout.grouped);
}

void FileListCellVisitor::InsertCells(int32_t start, int32_t count) {
  list_->InsertItems(section_, start, count);
}

void FileListCellVisitor::RemoveCells(int32_t start, int32_t count) {
  list_->RemoveItems(section_, start, count);
}

int32_t FileListCellVisitor::GetCellCount() { return list_->GetItemCount(section_); }

void FileListCellVisitor::CollectCells(CollectedEntryArray* out) {
  if (out == nullptr) return;
  for (int32_t i = 0; i < list_->GetActiveCellCount(); ++i) {
    const ListItemKey key = list_->GetActiveCellKey(i);
    if (key.section != section_) continue;
    ListItem* item = ListItem::From(list_->GetCellWidget(key.section, key.index));
    const uint64_t cell_key = item != nullptr ? item->properties().Values().At(0) : kNoCellKey;
    (void)out->PushBack(Entry(cell_key, key.index));
  }
}

WidgetBase* FileListCellVisitor::GetCellWidget(int32_t index) {
  return list_->GetCellWidget(section_, index);
}

void FileListCellVisitor::RequestScroll(int32_t index, int32_t value,
                                        std::unique_ptr<Timer> timing) {
  if (request_ == nullptr) return;
  // The later request wins; the earlier timer goes now.
  request_->section = section_;
  request_->index = index;
  request_->value = value;
  request_->timing = std::move(timing);
}

}  // namespace qel::widget
