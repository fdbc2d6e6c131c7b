#include "framework/widget/classes/file_list/file_list_factories.h"

#include "framework/widget/base/widget_base.h"
#include "framework/widget/classes/file_list/file_list.h"
#include "framework/widget/classes/list_item/list_item.h"

namespace qel::widget {

WidgetBase* FileListCellFactory::CreateCell(const ListCellRequest& request) {
  FileList* list = FileList::From(request.list);
  return list != nullptr ? list->CreateCellWidget(request) : ListCellFactory::CreateCell(request);
}

void FileListCellFactory::OnCellShown(const ListCellRequest& request) {
  if (CellObject* object = CellObjectOf(request.widget); object != nullptr) {
    RefPtr<CellObject> hold(object);
    object->OnShown();
  }
}

void FileListCellFactory::OnCellHidden(const ListCellRequest& request) {
  if (CellObject* object = CellObjectOf(request.widget); object != nullptr) {
    RefPtr<CellObject> hold(object);
    object->OnHidden();
  }
}

void FileListCellFactory::DestroyCell(const ListCellRequest& request) {
  CellObject* object = CellObjectOf(request.widget);
  if (object == nullptr) {
    ListCellFactory::DestroyCell(request);
    return;
  }
  (void)ListItem::From(request.widget)->properties().Values().SetAt(1, 0);
  (void)object->Release();
}

WidgetBase* FileListHeaderFactory::Create(const ListHeaderRequest& request) {
  FileList* list = FileList::From(request.list);
  return list != nullptr ? list->CreateHeaderWidget(request) : nullptr;
}

void FileListHeaderFactory::Destroy(const ListHeaderRequest& request) {
  FileList* list = FileList::From(request.list);
  if (list != nullptr) {
    list->DestroyHeaderWidget(request);
  } else {
    ListHeaderFactory::Destroy(request);
  }
}

}  // namespace qel::widget
