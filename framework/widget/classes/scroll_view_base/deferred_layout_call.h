// DeferredLayoutCall: the end-of-frame callback through which a scroll view
// relayouts. One sits on the scroll view (running UpdateLayoutAndBars), one
// on its content container (running UpdateLayout). Both start with their
// state bytes at 1, so the first frame lays out fully; whoever needs a full
// relayout sets state[0] again.
#pragma once

#include <cstdint>

#include "framework/widget/classes/scroll_view_base/scroll_view_slots.h"
#include "framework/widget/event/function_holders.h"

namespace qel::widget {

enum class DeferredLayout : uint8_t { kContent, kContentAndBars };

class DeferredLayoutCall final : public SimpleFunctionCallback {
 public:
  DeferredLayoutCall(ScrollViewSlots* view, DeferredLayout which);

  // Runs the layout operation (full while state[0] is non-zero), then the
  // base Invoke, whose answer (-1 without a user word) it passes on.
  int32_t Invoke(uintptr_t argument) override;

 private:
  ScrollViewSlots* view_;  // not owned
  DeferredLayout which_;
};

}  // namespace qel::widget
