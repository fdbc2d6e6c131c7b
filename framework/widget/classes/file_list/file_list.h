// FileList ("file_list"): a list view whose sections, cells and headers come
// from a data source (file_list_sources.h). Every frame it pulls the
// source's pending changes into the list's own operations, inside one
// suspended layout, and it makes each cell's widget by asking the section's
// source. Without a source it is a plain list of default items without
// headers.
//
// Each section's property store keeps, once the section has been taken from
// the source: value 0 the section key, value 1 its SectionSource, element 1
// a CellSourceElement holding the counted reference. Each cell item's store
// keeps value 0 the cell key ((-1, -1) without a source) and value 1 the
// CellObject that made the widget (counted; null for a default item).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "framework/runtime/containers/property_element.h"
#include "framework/widget/classes/file_list/file_list_sources.h"
#include "framework/widget/classes/list_view/list_view.h"

namespace qel::widget {

inline constexpr char kFileListTypeName[] = "file_list";
inline constexpr char kCellSourceElementTypeName[] = "cell_source_element";
inline constexpr uint64_t kNoCellKey = ~0ull;

// The property element that keeps a section's source alive.
class CellSourceElement : public PropertyElement {
 public:
  explicit CellSourceElement(RefPtr<SectionSource> source) : source_(std::move(source)) {}
  bool IsKindOf(const char* type_name) const override {
    return type_name == kCellSourceElementTypeName || PropertyElement::IsKindOf(type_name);
  }
  const char* GetTypeName() const override { return kCellSourceElementTypeName; }
  SectionSource* source() const { return source_.Get(); }

 private:
  RefPtr<SectionSource> source_;
};

class FileList : public WidgetClass<FileList, ListView> {
 public:
  explicit FileList(WidgetBase* parent = nullptr, int32_t creation_flags = 0);
  ~FileList() override;

  static const char* StaticTypeName() { return kFileListTypeName; }
  static const WidgetClassDescription& Description();
  // File lists alive now.
  static int32_t LiveCount();

  void UpdateDrawObjs() override;                                                 // 40
  void BeginCellDrag(int32_t section, int32_t index, int32_t pointer) override;    // 132
  void OnCellMoved(int32_t section, int32_t from, int32_t to) override;            // 137
  void OnCellDragStarted(int32_t section, int32_t index) override;                 // 138
  void OnCellDragEnded(int32_t section, int32_t index) override;                   // 139

  // Takes a reference of its own; null detaches the source.
  void SetSource(RefPtr<FileListSource> source);
  FileListSource* source() const { return source_.Get(); }
  // The section's source (value 1 of its store), or null.
  SectionSource* SectionSourceOf(int32_t section);
  uint64_t SectionKeyOf(int32_t section);
  // The pull of one frame (see the .cc file).
  void PullChanges();

  // The cell factory's work: the source's widget, or a default item.
  WidgetBase* CreateCellWidget(const ListCellRequest& request);
  WidgetBase* CreateHeaderWidget(const ListHeaderRequest& request);
  void DestroyHeaderWidget(const ListHeaderRequest& request);

 private:
  RefPtr<FileListSource> source_;
};

// The CellObject a file list's cell widget keeps (value 1 of its item's
// store), or null.
CellObject* CellObjectOf(WidgetBase* widget);

}  // namespace qel::widget
