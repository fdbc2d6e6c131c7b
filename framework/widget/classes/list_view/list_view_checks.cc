// ListView::CheckConsistency: the invariants the tests and the fuzzer hold
// the list to after every operation.
#include "framework/widget/classes/list_view/list_view.h"

namespace qel::widget {

// Reads state without changing it and returns false at the first broken rule. The section records
// are checked first. The flat active list is then checked against them: equal totals, a successful
// lookup for each active cell and a strict order together prove that both records hold the same
// cells.
bool ListView::CheckConsistency() const {
  if (refresh_suspend_count_ < 0 || cell_size_change_depth_ < 0) return false;
  // A negative focus_section_ means no focus and passes; focus_index_ is not checked.
  if (focus_section_ >= sections_.Count()) return false;
  int32_t cells_in_sections = 0;
  for (int32_t i = 0; i < sections_.Count(); ++i) {
    const ListSection* s = sections_[i].Get();
    if (s == nullptr || s->index != i || s->list != this || s->itemCount < 0) return false;
    // Layout code picks the table path by testing sizeTable rather than the mode, so a table has
    // to exist exactly when the layout is individual.
    if (s->layoutMode == kListLayoutIndividual) {
      if (s->sizeTable == nullptr || s->sizeTable->Count() != s->itemCount ||
          !s->sizeTable->IsConsistent()) {
        return false;
      }
    } else if (s->sizeTable != nullptr) {
      return false;
    }
    for (int32_t k = 0; k < s->cells.Count(); ++k) {
      const ListCell* cell = s->cells[k].Get();
      if (cell->section != s || cell->index < 0 || cell->index >= s->itemCount) return false;
      // Strictly ascending indexes rule out duplicates, but gaps are allowed: a dragged cell may
      // sit far from the visible ones.
      if (k > 0 && s->cells[k - 1]->index >= cell->index) return false;
      if (cell->widget == nullptr) return false;
      // Outside a suspended stretch every cell is visible or dragged.
      if (refresh_suspend_count_ == 0 && cell != dragged_cell_ &&
          (cell->index < s->visibleFirst || cell->index >= s->visibleLast)) {
        return false;
      }
    }
    cells_in_sections += s->cells.Count();
  }
  if (cells_in_sections != active_cells_.Count()) return false;
  for (int32_t i = 0; i < active_cells_.Count(); ++i) {
    const ListCell* cell = active_cells_[i];
    const int32_t s = cell->SectionIndex();
    if (s < 0 || s >= sections_.Count() || sections_[s]->FindCell(cell->index) < 0) return false;
    if (sections_[s]->cells[sections_[s]->FindCell(cell->index)].Get() != cell) return false;
    if (i > 0) {
      const ListCell* prev = active_cells_[i - 1];
      const int32_t ps = prev->SectionIndex();
      if (ps > s || (ps == s && prev->index >= cell->index)) return false;
    }
  }
  return dragged_cell_ == nullptr || dragged_cell_->section != nullptr;
}

}  // namespace qel::widget
