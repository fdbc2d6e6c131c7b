/*
 * Places the button's label again whenever the adjust modes change, retrying until the placement
 * succeeds.
 */
#include "framework/widget/classes/state_button_base/state_button_label_hook.h"

#include "framework/drawobj/base/draw_obj.h"
#include "framework/widget/classes/state_button_base/state_button_base.h"

namespace qel::widget {

// Starting dirty makes the first update place the label even when both modes are 0, which equals
// the initial seen values.
StateButtonLabelHook::StateButtonLabelHook(StateButtonBase* owner) : owner_(owner) { state = 1; }

int32_t StateButtonLabelHook::Invoke() {
  const uint32_t x = owner_->AdjustMode(0);
  const uint32_t y = owner_->AdjustMode(1);
  if (x != seen_x_ || y != seen_y_) {
    seen_x_ = x;
    seen_y_ = y;
    state |= 1;
  }
  if (dirty()) {
    DrawObj::BeginSuppressRedraw();
    const bool placed = owner_->LayoutLabel();
    DrawObj::EndSuppressRedraw();
    if (placed) state &= ~1u;
  }
  fresh_ = 0;
  return 0;
}

}  // namespace qel::widget
