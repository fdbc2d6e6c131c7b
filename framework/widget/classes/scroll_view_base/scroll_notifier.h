// The scroll view's notification objects: ScrollNotifier is the interface
// (an empty notification), the bar-state object and the content-stretch
// notifier derive from it. None owns anything; the scroll view owns them.
#pragma once

#include "framework/runtime/heap/global_heap.h"
#include "framework/widget/classes/scroll_view_base/scroll_view_slots.h"

namespace qel::widget {

class ScrollNotifier : public GlobalHeapObject {
 public:
  virtual ~ScrollNotifier() = default;
  virtual void Notify() {}
};

// Hands the scroll view's current content offset and scale to its content
// container, which stores them and notes whether they are the identity.
class ContentStretchNotifier final : public ScrollNotifier {
 public:
  explicit ContentStretchNotifier(ScrollViewSlots* view) : view_(view) {}
  void Notify() override;

 private:
  ScrollViewSlots* view_;  // not owned: the view owns this notifier
};

}  // namespace qel::widget
