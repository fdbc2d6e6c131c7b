/*
 * Moves scroll view settings between page records and the widget. BuildParamList ties keys to
 * fields, Apply and ApplyToWidget push the fields through the view's setters, and IsBound and
 * ReadFromWidget read them back. The base runs first each time, and its negative result ends the
 * call.
 */
#include "framework/widget/classes/scroll_view/scroll_view_records.h"

#include "framework/widget/widget_result.h"

namespace qel::widget {
namespace {

// Gives null for a null widget or one of another kind, so the callers then do only the base's
// part.
ScrollView* AsScrollView(WidgetBase* w) {
  return w != nullptr && w->IsKindOf(ScrollView::StaticTypeName()) != 0
             ? static_cast<ScrollView*>(w)
             : nullptr;
}

}  // namespace

int32_t ScrollViewBaseResource::BuildParamList(uint32_t flags) {
  if (const int32_t result = ScrollViewBaseBaseResource::BuildParamList(flags); result < 0) {
    return result;
  }
  if (params_ != nullptr) params_->Add("auto_snap", &auto_snap, kParamInt);
  return kWidgetOk;
}

int32_t ScrollViewBaseResource::Apply() {
  if (const int32_t result = ScrollViewBaseBaseResource::Apply(); result < 0) return result;
  if (ScrollView* view = AsScrollView(widget_); view != nullptr) {
    // Only 1 switches it on; any other number, such as 2 or -1, switches it off.
    view->SetAutoSnap(auto_snap == 1 ? 1 : 0);
  }
  return kWidgetOk;
}

int32_t ScrollViewBaseResource::IsBound() {
  if (const int32_t result = ScrollViewBaseBaseResource::IsBound(); result < 0) return result;
  if (ScrollView* view = AsScrollView(widget_); view != nullptr) {
    auto_snap = view->auto_snap_ != 0 ? 1 : 0;
  }
  return kWidgetOk;
}

int32_t StyleScrollView::BuildParamList(uint32_t flags) {
  if (const int32_t result = StyleScrollViewBase::BuildParamList(flags); result < 0) return result;
  if (params_ == nullptr) return kWidgetOk;
  params_->Add("min_view_size", &min_view_size, kParamFloat2);
  params_->Add("max_view_size", &max_view_size, kParamFloat2);
  params_->Add("manual_view_box", &manual_view_box, kParamFloat4);
  params_->Add("auto_bound", &auto_bound, kParamInt);
  return kWidgetOk;
}

int32_t StyleScrollView::ApplyToWidget(WidgetBase* widget) {
  if (const int32_t result = StyleScrollViewBase::ApplyToWidget(widget); result < 0) {
    return result;
  }
  if (ScrollView* view = AsScrollView(widget); view != nullptr) {
    // Each setter recomputes the view box if its value changed. The boxes in between may mix old
    // and new settings, but the last recomputation sees all four new values.
    view->SetMinViewSize(min_view_size);
    view->SetMaxViewSize(max_view_size);
    view->SetManualViewBox(manual_view_box);
    view->SetAutoBound(auto_bound == 1 ? 1 : 0);
  }
  return kWidgetOk;
}

int32_t StyleScrollView::ReadFromWidget(WidgetBase* widget) {
  if (const int32_t result = StyleScrollViewBase::ReadFromWidget(widget); result < 0) {
    return result;
  }
  if (ScrollView* view = AsScrollView(widget); view != nullptr) {
    min_view_size = view->min_view_size_;
    max_view_size = view->max_view_size_;
    // This is the box as the view stored it, with reversed edges already raised, so it can differ
    // from the one applied.
    manual_view_box = view->manual_view_box_;
    auto_bound = view->auto_bound_ != 0 ? 1 : 0;
  }
  return kWidgetOk;
}

}  // namespace qel::widget
