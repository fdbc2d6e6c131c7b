// CheckBox ("check_box"): the two-state button that toggles when it is
// activated (on the completed tap, or on the press with "tuck" set),
// playing "check" or "uncheck". Everything else is the state button base's.
#pragma once

#include <cstdint>

#include "framework/widget/classes/state_button_base/state_button_base.h"

namespace qel::widget {

inline constexpr char kCheckBoxTypeName[] = "check_box";

class CheckBox : public WidgetClass<CheckBox, StateButtonBase> {
 public:
  using WidgetClass::WidgetClass;

  static const char* StaticTypeName() { return kCheckBoxTypeName; }
  static const WidgetClassDescription& Description();

  // The opposite state, with its sound, over the default frame time.
  void Activate() override;  // 82
};

}  // namespace qel::widget
