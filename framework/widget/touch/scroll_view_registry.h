// ScrollViewRegistry: the scroll views that may take touches of the rear
// panel, which has no widget under it. While at least one is registered a
// single shared supplier widget exists; for each rear-panel touch it
// forwards the event to the topmost registered scroll view that can take
// rear touches and overlaps the supplier's own touch rectangle
// (ChooseRearScrollTarget). The supplier class lies above the widget core;
// it installs the factory that makes it. Main-loop thread only.
#pragma once

#include <cstdint>

#include "framework/runtime/containers/array.h"
#include "framework/widget/widget_forward.h"

namespace qel::widget {

class ScrollViewRegistry {
 public:
  // Makes the shared supplier for the environment of the first scroll view.
  using SupplierFactory = WidgetBase* (*)(Environment* environment, ScrollViewRegistry* registry);

  // The process-wide registry (empty until the first registration).
  static ScrollViewRegistry& Get();

  // Appends the scroll view (making the supplier on first use) and gives it
  // the destroy hook; 0, or -1 for none or when no supplier can be made.
  [[nodiscard]] int32_t Register(WidgetBase* scroll_view);
  // Removes it and its hook; the supplier goes with the last one.
  void Unregister(WidgetBase* scroll_view);
  // The destroy hook: removes the first occurrence and destroys the
  // supplier once the registry is empty.
  static void OnScrollViewDestroyed(WidgetBase* scroll_view, uintptr_t registry);

  Array<WidgetBase*> scrollViews;
  WidgetBase* supplier = nullptr;
  SupplierFactory factory = nullptr;

 private:
  void Remove(WidgetBase* scroll_view);
};

// The topmost candidate for a rear touch, or null.
WidgetBase* ChooseRearScrollTarget(ScrollViewRegistry* registry);

}  // namespace qel::widget
