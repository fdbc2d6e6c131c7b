// Group ("group"): a bare widget that only holds children together: no
// parts, fields or behaviour of its own, and the generic records.
#pragma once

#include <cstdint>

#include "framework/widget/base/widget_base.h"
#include "framework/widget/classes/class_pattern/widget_class.h"

namespace qel::widget {

inline constexpr char kGroupTypeName[] = "group";

class Group : public WidgetClass<Group, WidgetBase> {
 public:
  using WidgetClass::WidgetClass;

  static const char* StaticTypeName() { return kGroupTypeName; }
  static const WidgetClassDescription& Description();
};

}  // namespace qel::widget
