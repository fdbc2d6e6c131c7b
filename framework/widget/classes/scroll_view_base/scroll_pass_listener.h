// ScrollViewPassListener: on every input pass, before the widgets see the
// frame's input, undoes the overscroll stretch that the last pre-draw put on
// every live scroll view's content container, then brings the dirty
// containers' world matrices up to date, so that hit tests see the
// containers where the layout put them. One exists while any scroll view
// lives (the drag tracker holds it).
#pragma once

#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/input/input_listener.h"

namespace qel::widget {

class ScrollViewPassListener final : public ::qel::InputListener, public GlobalHeapObject {
 public:
  ScrollViewPassListener() : ::qel::InputListener(::qel::kInputDeviceFrontTouch) {}
  void OnInput(const InputRecord& record) override;
  // The same walk, for callers outside an input pass.
  static void RestoreAll();
};

}  // namespace qel::widget
