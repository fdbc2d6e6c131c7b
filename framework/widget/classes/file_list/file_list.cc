#include "framework/widget/classes/file_list/file_list.h"

#include <atomic>

#include "framework/runtime/sync/mutex.h"
#include "framework/widget/classes/file_list/file_list_factories.h"
#include "framework/widget/classes/file_list/file_list_visitors.h"
#include "framework/widget/classes/list_item/list_item.h"
#include "framework/widget/classes/list_view/list_view_records.h"

namespace qel::widget {
namespace {

// The live-instance count. Nothing hands the list a shared statistics
// object, so the count lives here.
std::atomic<int32_t> g_live_file_lists{0};

// No operation takes it; it exists from start-up to exit.
Mutex g_file_list_init_mutex("TovQelFileListInitMutex");

const WidgetClassDescription kFileListClass{
    kFileListTypeName, &ListView::Description(), &CreateWidgetOf<FileList>, {}};

template <typename T>
T* PointerFrom(uint64_t value) {
  return reinterpret_cast<T*>(static_cast<uintptr_t>(value));
}
uint64_t ValueOf(const void* pointer) {
  return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(pointer));
}

}  // namespace

void FileListSource::DestroyHeader(int32_t section, uint64_t key, WidgetBase* header) {
  if (header != nullptr) header->Destroy();
}

CellObject* CellObjectOf(WidgetBase* widget) {
  ListItem* item = ListItem::From(widget);
  return item != nullptr ? PointerFrom<CellObject>(item->properties().Values().At(1)) : nullptr;
}

const WidgetClassDescription& FileList::Description() { return kFileListClass; }

int32_t FileList::LiveCount() { return g_live_file_lists.load(); }

FileList::FileList(WidgetBase* parent, int32_t creation_flags)
    : WidgetClass(parent, creation_flags) {
  g_live_file_lists.fetch_add(1);
  // Without room for its own factories the list shows as a plain one.
  if (GlobalPtr<FileListCellFactory> cells = MakeGlobal<FileListCellFactory>()) {
    SetCellFactory(cells.Detach());
  }
  if (GlobalPtr<FileListHeaderFactory> headers = MakeGlobal<FileListHeaderFactory>()) {
    SetHeaderFactory(headers.Detach());
  }
}

FileList::~FileList() {
  g_live_file_lists.fetch_sub(1);
  source_.Reset();
}

void FileList::SetSource(RefPtr<FileListSource> source) { source_ = std::move(source); }

SectionSource* FileList::SectionSourceOf(int32_t section) {
  if (GetSection(section) == nullptr) return nullptr;
  return PointerFrom<SectionSource>(GetPropertyStore(section)->Values().At(1));
}

uint64_t FileList::SectionKeyOf(int32_t section) {
  if (GetSection(section) == nullptr) return 0;
  return GetPropertyStore(section)->Values().At(0);
}

void FileList::UpdateDrawObjs() {
  PullChanges();
  ListView::UpdateDrawObjs();
}

void FileList::PullChanges() {
  bool suspended = false;
  ScrollRequest request;
  if (RefPtr<FileListSource> source = source_; source.Get() != nullptr && source->HasChanges()) {
    SuspendRefresh();
    suspended = true;
    FileListSectionVisitor visitor(this);
    source->ApplyChanges(visitor);
    source->ClearChanges();
    for (int32_t i = 0; i < GetSectionCount(); ++i) {
      PropertyStore* store = GetPropertyStore(i);
      if (!store->Values().IsEmpty()) continue;
      const uint64_t key = source->GetSectionKey(i);
      RefPtr<SectionSource> element = source->GetSectionSource(i);
      if (element.Get() != nullptr) SetCellSize(i, element->GetCellSize());
      (void)store->Values().SetAt(0, key);
      (void)store->Values().SetAt(1, ValueOf(element.Get()));
      (void)store->SetElement(1, SharedRef<PropertyElement>::Adopt(
                                     new CellSourceElement(std::move(element))));
    }
  }
  for (int32_t i = 0; i < GetSectionCount(); ++i) {
    // Held for the call: the source may drop the section it belongs to.
    RefPtr<SectionSource> element(SectionSourceOf(i));
    if (element.Get() == nullptr || !element->HasChanges()) continue;
    if (!suspended) {
      SuspendRefresh();
      suspended = true;
    }
    FileListCellVisitor visitor(this, i, &request);
    element->ApplyChanges(visitor);
    element->ClearChanges();
  }
  if (suspended) ResumeRefresh();
  if (request.section >= 0) {
    ScrollToCell(request.section, request.index, request.value, std::move(request.timing));
  }
}

WidgetBase* FileList::CreateCellWidget(const ListCellRequest& request) {
  uint64_t key = kNoCellKey;
  RefPtr<CellObject> object;
  WidgetBase* widget = nullptr;
  if (SectionSource* source = SectionSourceOf(request.section); source != nullptr) {
    key = source->GetCellKey(request.index);
    object = source->CreateCell(CellQuery{request.index, key, request.widget});
    if (object.Get() != nullptr) widget = object->GetWidget();
  }
  ListItem* item = ListItem::From(widget);
  if (item == nullptr) {
    // The list keeps its records in a list item: anything else gives way to
    // a default one.
    object.Reset();
    item = ListItem::From(ListCellFactory().CreateCell(request));
    if (item == nullptr) return nullptr;
  }
  (void)item->properties().Values().SetAt(0, key);
  (void)item->properties().Values().SetAt(1, ValueOf(object.Leak()));
  return item;
}

WidgetBase* FileList::CreateHeaderWidget(const ListHeaderRequest& request) {
  if (source_.Get() == nullptr) return nullptr;
  const ListSection* section = GetSection(request.section);
  return source_->CreateHeader(HeaderRecord{request.section, SectionKeyOf(request.section),
                                            request.widget,
                                            section != nullptr ? section->cellSize : Vector4()});
}

void FileList::DestroyHeaderWidget(const ListHeaderRequest& request) {
  if (source_.Get() != nullptr) {
    source_->DestroyHeader(request.section, SectionKeyOf(request.section), request.widget);
  } else if (request.widget != nullptr) {
    request.widget->Destroy();
  }
}

void FileList::BeginCellDrag(int32_t section, int32_t index, int32_t pointer) {
  SectionSource* source = SectionSourceOf(section);
  if (source == nullptr || !source->AllowsDrag(0)) return;
  ListView::BeginCellDrag(section, index, pointer);
}

void FileList::OnCellMoved(int32_t section, int32_t from, int32_t to) {
  if (SectionSource* source = SectionSourceOf(section); source != nullptr) {
    source->OnCellMoved(from, to, 0);
  }
  ListView::OnCellMoved(section, from, to);
}

void FileList::OnCellDragStarted(int32_t section, int32_t index) {
  if (SectionSource* source = SectionSourceOf(section); source != nullptr) {
    source->OnCellDragStarted(index);
  }
  ListView::OnCellDragStarted(section, index);
}

void FileList::OnCellDragEnded(int32_t section, int32_t index) {
  if (SectionSource* source = SectionSourceOf(section); source != nullptr) {
    source->OnCellDragEnded(index);
  }
  ListView::OnCellDragEnded(section, index);
}

}  // namespace qel::widget
