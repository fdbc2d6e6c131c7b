// ScrollViewSupplier: the shared supplier of the rear-panel scroll views.
// For every event it handles it first chooses its target: for a touch of
// the rear panel the topmost registered scroll view that can take it
// (ChooseRearScrollTarget), for anything else none, so that only rear
// touches are forwarded. Exists while a scroll view is registered.
#pragma once

#include <cstdint>

#include "framework/widget/touch/scroll_view_registry.h"
#include "framework/widget/web/supplier/supplier.h"

namespace qel::widget {

class ScrollViewSupplier : public Supplier {
 public:
  ScrollViewSupplier(Environment* environment, ScrollViewRegistry* registry);

  int32_t HandleEvent(WidgetEvent* event) override;    // 2
  int32_t DispatchEvent(WidgetEvent* event) override;  // 75

  // Lets the registry make the supplier on first use (the application does
  // so at start-up; Register does too).
  static void InstallFactory();
  // The registry's registration, with the factory installed.
  [[nodiscard]] static int32_t Register(WidgetBase* scroll_view);
  static void Unregister(WidgetBase* scroll_view);

  ScrollViewRegistry* registry_;

 private:
  void ChooseTarget(const WidgetEvent* event);
};

}  // namespace qel::widget
