// RadioButton ("radio_button"): the two-state button that activation only
// ever turns on. Every change of its state, whoever made it (a tap,
// Check or Uncheck, or its radio box), is told to the nearest enclosing
// radio box, which turns the other buttons of its group off and moves its
// slider.
#pragma once

#include <cstdint>

#include "framework/widget/classes/state_button_base/state_button_base.h"

namespace qel::widget {

inline constexpr char kRadioButtonTypeName[] = "radio_button";

class RadioButton : public WidgetClass<RadioButton, StateButtonBase> {
 public:
  using WidgetClass::WidgetClass;

  static const char* StaticTypeName() { return kRadioButtonTypeName; }
  static const WidgetClassDescription& Description();

  // The base's change, then, when the state changed, the nearest radio box
  // among the ancestors hears of it.
  void SetChecked(bool checked, bool play_sound, float duration_ms) override;  // 81
  // On, with its sound, over the default frame time.
  void Activate() override;  // 82
};

}  // namespace qel::widget
