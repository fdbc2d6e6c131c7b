// The data-source side of the file list: the interfaces a file list pulls
// its sections, cells and headers from, and the two visitors through which
// a source applies its pending changes to the list.
//
// Sources and cell objects are counted. A source's ApplyChanges runs inside
// the list's per-frame pull, with the list's layout suspended, so that any
// number of changes costs one layout pass.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/runtime/containers/array.h"
#include "framework/runtime/maths/vector2.h"
#include "framework/runtime/maths/vector4.h"
#include "framework/runtime/memory/ref_counted.h"
#include "framework/runtime/timer/timer.h"
#include "framework/widget/widget_forward.h"

namespace qel::widget {

// What CollectSections and CollectCells list: a key and an index (the
// fourth word is written as 0).
struct CollectedEntry {
  uint32_t keyLow = 0;
  uint32_t keyHigh = 0;
  int32_t index = 0;
  uint32_t reserved = 0;
};
using CollectedEntryArray = Array<CollectedEntry>;

// A section's layout as a source gives it.
struct SectionLayoutRecord {
  int32_t layoutMode = 0;
  uint32_t word = 0;
  Vector4 cellSize{};  // all zero: the section keeps its cell size
  uint8_t flags[2] = {0, 0};
  int32_t columnCount = 0;
  Vector2 minSize;
  uint8_t grouped = 0;
};

class SectionChangeVisitor {
 public:
  virtual ~SectionChangeVisitor() = default;
  virtual void InsertSections(int32_t start, int32_t count) = 0;
  virtual void RemoveSections(int32_t start, int32_t count) = 0;
  virtual int32_t GetSectionCount() = 0;
  // Each section that has existing cells, once, in the order of the cells.
  virtual void CollectSections(CollectedEntryArray* out) = 0;
  virtual void SetSectionLayout(int32_t section, const SectionLayoutRecord& layout) = 0;
};

class CellChangeVisitor {
 public:
  virtual ~CellChangeVisitor() = default;
  virtual void InsertCells(int32_t start, int32_t count) = 0;
  virtual void RemoveCells(int32_t start, int32_t count) = 0;
  virtual int32_t GetCellCount() = 0;
  // The section's existing cells with their keys.
  virtual void CollectCells(CollectedEntryArray* out) = 0;
  virtual WidgetBase* GetCellWidget(int32_t index) = 0;
  // Asks the list to scroll to the cell once the pull is over (with
  // ScrollToCell's alignment `value`), taking the timer; a later request
  // replaces an earlier one, whose timer is deleted at once.
  virtual void RequestScroll(int32_t index, int32_t value, std::unique_ptr<Timer> timing) = 0;
};

// A cell's widget and its life as the list sees it; the object owns the
// widget.
class CellObject : public RefCounted {
 public:
  virtual void OnShown() {}
  virtual void OnHidden() {}
  // Null: the list makes a default item instead.
  virtual WidgetBase* GetWidget() = 0;
};

struct CellQuery {
  int32_t index = 0;
  uint64_t key = 0;
  WidgetBase* parent = nullptr;
};

class SectionSource : public RefCounted {
 public:
  virtual bool HasChanges() = 0;
  virtual void ApplyChanges(CellChangeVisitor& visitor) = 0;
  virtual uint64_t GetCellKey(int32_t index) = 0;
  virtual RefPtr<CellObject> CreateCell(const CellQuery& query) = 0;
  virtual Vector4 GetCellSize() = 0;
  virtual bool AllowsDrag(int32_t word) = 0;
  virtual void OnCellMoved(int32_t from, int32_t to, uint32_t word) {}
  virtual void OnCellDragStarted(int32_t index) {}
  virtual void OnCellDragEnded(int32_t index) {}
  virtual void ClearChanges() = 0;
};

// What a source is given to make a section header.
struct HeaderRecord {
  int32_t section = 0;
  uint64_t key = 0;
  WidgetBase* parent = nullptr;  // where the header goes (the content container)
  Vector4 cellSize{};
};

class FileListSource : public RefCounted {
 public:
  virtual bool HasChanges() = 0;
  virtual void ApplyChanges(SectionChangeVisitor& visitor) = 0;
  virtual uint64_t GetSectionKey(int32_t section) = 0;
  // Null: the section has no source of cells.
  virtual RefPtr<SectionSource> GetSectionSource(int32_t section) = 0;
  virtual void ClearChanges() = 0;
  virtual WidgetBase* CreateHeader(const HeaderRecord& record) { return nullptr; }
  virtual void DestroyHeader(int32_t section, uint64_t key, WidgetBase* header);
};

}  // namespace qel::widget
