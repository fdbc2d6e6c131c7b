/*
 * Runs one of the view's two layout operations, chosen at construction, whenever it is invoked. A
 * null view skips the layout but still reaches the base Invoke.
 */
#include "framework/widget/classes/scroll_view_base/deferred_layout_call.h"

namespace qel::widget {

DeferredLayoutCall::DeferredLayoutCall(ScrollViewSlots* view, DeferredLayout which)
    : SimpleFunctionCallback(nullptr, reinterpret_cast<uintptr_t>(view)), view_(view),
      which_(which) {
  state[0] = 1;
  state[1] = 1;
}

int32_t DeferredLayoutCall::Invoke(uintptr_t argument) {
  if (view_ != nullptr) {
    // Read before the layout runs, so a change to the byte during it does not alter this pass.
    const bool full = state[0] != 0;
    if (which_ == DeferredLayout::kContent) {
      (void)view_->UpdateLayout(full);
    } else {
      (void)view_->UpdateLayoutAndBars(full);
    }
  }
  return SimpleFunctionCallback::Invoke(argument);
}

}  // namespace qel::widget
