/*
 * Runs a button's relayout once per call while it is dirty, with adjust-mode changes as one source
 * of dirtiness.
 */
#include "framework/widget/classes/button/button_layouters.h"

#include "framework/drawobj/base/draw_obj.h"
#include "framework/widget/base/widget_base.h"
#include "framework/widget/classes/button/button.h"

namespace qel::widget {

int32_t ButtonLayouterBase::Invoke() {
  for (int axis = 0; axis < 3; ++axis) {
    const uint32_t mode = owner_->AdjustMode(axis);
    if (mode == seen_[axis]) continue;
    seen_[axis] = mode;
    state |= kLayouterDirty;
  }
  // A result of 0 leaves the bit set, so the next run tries again.
  if (dirty() && Relayout() != 0) state &= ~kLayouterDirty;
  changed_ = 0;
  return 0;
}

int32_t ButtonRelayoutCallback::Relayout() {
  Button* button = Button::From(owner());
  if (button == nullptr) return 1;
  // Begin and end must stay paired, so add no return between them.
  DrawObj::BeginSuppressRedraw();
  const int32_t placed = button->LayoutLabel();
  DrawObj::EndSuppressRedraw();
  return placed;
}

}  // namespace qel::widget
