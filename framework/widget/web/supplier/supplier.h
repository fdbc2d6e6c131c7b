// Supplier: a widget that receives input in place of another and forwards
// every event it handles to its current target (the widget a web view or
// a scroll view names), as a copy routed through the target's handler with
// the panel gate off; the event it received is then consumed. A target that
// is destroyed is forgotten through its destroy hook.
#pragma once

#include <cstdint>

#include "framework/widget/base/widget_base.h"

namespace qel::widget {

class Supplier : public WidgetBase {
 public:
  explicit Supplier(WidgetBase* parent = nullptr);
  // Lets go of the target (its hook removed).
  ~Supplier() override;

  // Slot 2: 0 without a target, else the target's answer to the copy.
  int32_t HandleEvent(WidgetEvent* event) override;
  // Slot 75: the same through the target's dispatch entry.
  int32_t DispatchEvent(WidgetEvent* event) override;
  // With detach the hook first leaves the old target; a new target gets it.
  void SetTarget(WidgetBase* target, uint8_t detach);

  WidgetBase* target_ = nullptr;

 private:
  static void OnTargetDestroyed(WidgetBase* target, uintptr_t supplier);
  // The copy a target receives: route 4, bit 29 alone in bits 28-31.
  static WidgetEvent ForwardedCopy(const WidgetEvent& event);
};

}  // namespace qel::widget
