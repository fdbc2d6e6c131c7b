/*
 * Forwards a cell's placement and retirement to the list reached through its section; without one,
 * both leave the widget alone.
 */
#include "framework/widget/classes/list_view/list_cell.h"

#include "framework/widget/classes/list_view/list_section.h"
#include "framework/widget/classes/list_view/list_view.h"

namespace qel::widget {

ListCell::~ListCell() { Retire(); }

void ListCell::Retire() {
  if (retired_) return;
  // Set before the list is called, so a nested Retire during RetireCell returns at once.
  retired_ = true;
  if (section != nullptr && section->list != nullptr) section->list->RetireCell(this);
}

void ListCell::PlaceAt(const Vector2& position, bool animate) {
  if (section != nullptr && section->list != nullptr) {
    section->list->MoveCellWidget(this, position, animate);
  }
}

int32_t ListCell::SectionIndex() const { return section != nullptr ? section->index : -1; }

}  // namespace qel::widget
