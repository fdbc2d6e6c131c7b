/*
 * Carries the view margin and the initial cell size between a style record and a live list; the
 * scroll view base does its share first, and a negative result from it ends the call.
 */
#include "framework/widget/classes/list_view/list_view_records.h"

#include <algorithm>

#include "framework/widget/classes/list_view/list_view.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {

StyleListView::StyleListView() : cell_size_initial_default(ListView::ClassDefaultCellSize()) {}

int32_t StyleListView::BuildParamList(uint32_t flags) {
  if (const int32_t result = StyleScrollViewBase::BuildParamList(flags); result < 0) return result;
  // A null params_ after a successful base call counts as success, with nothing registered here.
  if (params_ == nullptr) return kWidgetOk;
  params_->Add("view_margin", &view_margin, kParamFloat2);
  params_->Add("cell_size_initial_default", &cell_size_initial_default, kParamFloat4);
  return kWidgetOk;
}

int32_t StyleListView::ApplyToWidget(WidgetBase* widget) {
  if (const int32_t result = StyleScrollViewBase::ApplyToWidget(widget); result < 0) {
    return result;
  }
  if (ListView* list = ListView::From(widget); list != nullptr) {
    list->SetViewMargin(view_margin, nullptr);
    const Vector4& c = cell_size_initial_default;
    // Only the list's copy is raised; the record keeps its own values. A record of (0, 120, -5, 1)
    // reaches the list as (1, 120, 1, 1).
    list->cell_size_initial_default_ = Vector4(std::max(c.x, 1.0f), std::max(c.y, 1.0f),
                                               std::max(c.z, 1.0f), std::max(c.w, 1.0f));
  }
  return kWidgetOk;
}

int32_t StyleListView::ReadFromWidget(WidgetBase* widget) {
  if (const int32_t result = StyleScrollViewBase::ReadFromWidget(widget); result < 0) {
    return result;
  }
  // For a widget that is not a ListView both fields stay as they were, and the call still
  // succeeds.
  if (ListView* list = ListView::From(widget); list != nullptr) {
    view_margin = list->GetViewMargin(false);
    cell_size_initial_default = list->cell_size_initial_default_;
  }
  return kWidgetOk;
}

}  // namespace qel::widget
