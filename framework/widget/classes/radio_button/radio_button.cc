/*
 * Adds group reporting to the state button: SetChecked lets the base switch, then climbs the
 * parents to the first radio box and calls OnButtonChanged.
 */
#include "framework/widget/classes/radio_button/radio_button.h"

#include "framework/widget/classes/radio_box/radio_box.h"

namespace qel::widget {
namespace {

// The records are the state button base's.
const WidgetClassDescription kRadioButtonClass{
    kRadioButtonTypeName, &StateButtonBase::Description(), &CreateWidgetOf<RadioButton>, {}};

}  // namespace

const WidgetClassDescription& RadioButton::Description() { return kRadioButtonClass; }

void RadioButton::SetChecked(bool checked, bool play_sound, float duration_ms) {
  // Must be worked out before the base call changes the state. Unchecking a button that is already
  // off therefore stops at the early return and reports nothing.
  const bool changed = checked != this->checked();
  StateButtonBase::SetChecked(checked, play_sound, duration_ms);
  if (!changed) return;
  for (WidgetBase* ancestor = parent_; ancestor != nullptr; ancestor = ancestor->parent_) {
    if (ancestor->IsKindOf(RadioBox::StaticTypeName()) != 0) {
      static_cast<RadioBox*>(ancestor)->OnButtonChanged(this);
      return;
    }
  }
}

void RadioButton::Activate() { SetChecked(true, true, kStateButtonDefaultDuration); }

}  // namespace qel::widget
