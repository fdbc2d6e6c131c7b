// The visitors a file list hands its sources during the per-frame pull:
// thin forwards to the list view's section and item operations.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/widget/classes/file_list/file_list_sources.h"

namespace qel::widget {

class FileList;

// The scroll a cell visitor asked for; section -1: none.
struct ScrollRequest {
  int32_t section = -1;
  int32_t index = 0;
  int32_t value = 0;
  std::unique_ptr<Timer> timing;
};

class FileListSectionVisitor final : public SectionChangeVisitor {
 public:
  explicit FileListSectionVisitor(FileList* list) : list_(list) {}
  void InsertSections(int32_t start, int32_t count) override;
  void RemoveSections(int32_t start, int32_t count) override;
  int32_t GetSectionCount() override;
  void CollectSections(CollectedEntryArray* out) override;
  void SetSectionLayout(int32_t section, const SectionLayoutRecord& layout) override;

 private:
  FileList* list_;
};

class FileListCellVisitor final : public CellChangeVisitor {
 public:
  FileListCellVisitor(FileList* list, int32_t section, ScrollRequest* request)
      : list_(list), section_(section), request_(request) {}
  void InsertCells(int32_t start, int32_t count) override;
  void RemoveCells(int32_t start, int32_t count) override;
  int32_t GetCellCount() override;
  void CollectCells(CollectedEntryArray* out) override;
  WidgetBase* GetCellWidget(int32_t index) override;
  void RequestScroll(int32_t index, int32_t value, std::unique_ptr<Timer> timing) override;

 private:
  FileList* list_;
  int32_t section_;
  ScrollRequest* request_;
};

}  // namespace qel::widget
