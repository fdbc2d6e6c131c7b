// The list view's two pluggable sources of widgets: the cell factory (which
// is also the default one, making plain list items) and the header factory
// (whose default makes no header). The list owns the factory it is given
// and deletes it when it is replaced or the list goes.
#pragma once

#include <cstdint>

#include "framework/runtime/heap/global_heap.h"
#include "framework/widget/widget_forward.h"

namespace qel::widget {

class ListView;

// What the list hands to the cell factory. For CreateCell `widget` is the
// parent the new widget goes under (the content container); otherwise it
// is the cell's widget.
struct ListCellRequest {
  ListView* list = nullptr;
  int32_t section = -1;
  int32_t index = -1;
  WidgetBase* widget = nullptr;
};

// As ListCellRequest, for a section header.
struct ListHeaderRequest {
  ListView* list = nullptr;
  int32_t section = -1;
  WidgetBase* widget = nullptr;
};

class ListCellFactory : public GlobalHeapObject {
 public:
  virtual ~ListCellFactory() = default;
  // The widget must be a list item or derive from one: the list keeps its
  // cell record in it. The default makes a ListItem sized to the section's
  // cell size (zero for an invalid section).
  virtual WidgetBase* CreateCell(const ListCellRequest& request);
  // Once per cell, at the end of the layout pass that made it.
  virtual void OnCellShown(const ListCellRequest& request) {}
  // Before a cell that was shown is destroyed.
  virtual void OnCellHidden(const ListCellRequest& request) {}
  // The default destroys the widget.
  virtual void DestroyCell(const ListCellRequest& request);
};

class ListHeaderFactory : public GlobalHeapObject {
 public:
  virtual ~ListHeaderFactory() = default;
  // Null: no header.
  virtual WidgetBase* Create(const ListHeaderRequest& request) { return nullptr; }
  // The default destroys the widget.
  virtual void Destroy(const ListHeaderRequest& request);
};

}  // namespace qel::widget
