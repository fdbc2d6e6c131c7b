/*
 * Default creation and destruction of cell and header widgets; the request's widget is the parent
 * when creating and the victim when destroying.
 */
#include "framework/widget/classes/list_view/list_factories.h"

#include "framework/widget/base/widget_base.h"
#include "framework/widget/classes/list_item/list_item.h"
#include "framework/widget/classes/list_view/list_view.h"

namespace qel::widget {

WidgetBase* ListCellFactory::CreateCell(const ListCellRequest& request) {
  GlobalPtr<ListItem> made = MakeGlobal<ListItem>(request.widget, -1);
  if (made == nullptr) return nullptr;
  // Gives up the smart pointer's ownership, since the item is returned raw and later goes through
  // DestroyCell. A failed allocation has already returned null.
  ListItem* item = made.Detach();
  const ListSection* section =
      request.list != nullptr ? request.list->GetSection(request.section) : nullptr;
  (void)item->SetSize(section != nullptr ? section->cellSize : Vector4());
  return item;
}

void ListCellFactory::DestroyCell(const ListCellRequest& request) {
  if (request.widget != nullptr) request.widget->Destroy();
}

void ListHeaderFactory::Destroy(const ListHeaderRequest& request) {
  if (request.widget != nullptr) request.widget->Destroy();
}

}  // namespace qel::widget
