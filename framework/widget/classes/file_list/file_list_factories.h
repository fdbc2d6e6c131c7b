// The file list's cell and header factories: both hand their work to the
// file list that owns them, except where the item's own records suffice
// (a cell object kept in the item's store is told and released without
// asking the list, which may already be going away).
#pragma once

#include "framework/widget/classes/list_view/list_factories.h"

namespace qel::widget {

class FileListCellFactory final : public ListCellFactory {
 public:
  WidgetBase* CreateCell(const ListCellRequest& request) override;
  void OnCellShown(const ListCellRequest& request) override;
  void OnCellHidden(const ListCellRequest& request) override;
  // With a cell object its reference is dropped (the object owns the
  // widget); without one the widget is destroyed.
  void DestroyCell(const ListCellRequest& request) override;
};

class FileListHeaderFactory final : public ListHeaderFactory {
 public:
  WidgetBase* Create(const ListHeaderRequest& request) override;
  void Destroy(const ListHeaderRequest& request) override;
};

}  // namespace qel::widget
