// Supplier ("supplier"): a plane that receives input in place of another
// widget, its target, and forwards every event it handles to it as a copy
// routed through the target's handler with the panel gate off; the event it
// received is then consumed, whatever the target makes of the copy. A
// target that is destroyed is forgotten through its destroy hook. With the
// follow flags the supplier keeps its place and size in step with the
// target whenever its adjust modes are set.
//
// Nothing in the framework binds a plain supplier: one made from a page
// forwards nothing until the application gives it a target.
#pragma once

#include <cstdint>

#include "framework/widget/base/widget_base.h"
#include "framework/widget/classes/class_pattern/widget_class.h"
#include "framework/widget/classes/plane/plane.h"

namespace qel::widget {

inline constexpr char kSupplierTypeName[] = "supplier";
inline constexpr uint8_t kSupplierFollowSize = 0x1;
inline constexpr uint8_t kSupplierFollowPosition = 0x2;
inline constexpr float kSupplierAlpha = 0.3f;

class Supplier : public WidgetClass<Supplier, Plane> {
 public:
  explicit Supplier(WidgetBase* parent = nullptr, int32_t creation_flags = 0);
  // Lets go of the target (its hook removed).
  ~Supplier() override;

  static const char* StaticTypeName() { return kSupplierTypeName; }
  static const WidgetClassDescription& Description();

  // Slot 2: 0 without a target, else the target's answer to the copy.
  int32_t HandleEvent(WidgetEvent* event) override;
  // Slot 75: the same through the target's dispatch entry.
  int32_t DispatchEvent(WidgetEvent* event) override;
  // Slot 56: the followed place and size of the target.
  void OnAdjustFrame() override;
  // With unlink the hook first leaves the old target. A new target gets the
  // hook, and its input categories (focus too) are added to the
  // supplier's. Setting the bound target again changes nothing. Answers 0.
  int32_t SetTarget(WidgetBase* target, uint8_t unlink);

  WidgetBase* target_ = nullptr;
  uint8_t follow_flags_ = 0;
  Vector4 position_offset_{};
  Vector4 size_offset_{};

 private:
  static void OnTargetDestroyed(WidgetBase* target, uintptr_t supplier);
  // The copy a target receives: route 4, bit 29 alone in bits 28-31, the
  // target as its widget.
  WidgetEvent ForwardedCopy(const WidgetEvent& event) const;
};

}  // namespace qel::widget
