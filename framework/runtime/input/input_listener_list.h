// The input manager's listeners in the order they were added, each held by a
// counted reference in a node of the global heap.
#pragma once

#include <cstdint>

#include "framework/runtime/containers/linked_list.h"
#include "framework/runtime/forward.h"
#include "framework/runtime/memory/shared_ref.h"

namespace qel {

class InputListenerList {
 public:
  InputListenerList() = default;
  InputListenerList(const InputListenerList&) = delete;
  InputListenerList& operator=(const InputListenerList&) = delete;

  bool Contains(const SharedRef<InputListener>& listener) {
    return FindRegistered(listener.Get()) != list_.End();
  }
  // Appends a node holding a new use of the listener; false without memory.
  [[nodiscard]] bool Append(const SharedRef<InputListener>& listener) {
    if (!list_.PushBack(Entry{listener, 0})) return false;
    ++registered_;
    return true;
  }
  // Takes the first registration of the listener away and releases its
  // reference (during a walk: when the last walk ends); false when there is
  // none.
  bool Remove(const SharedRef<InputListener>& listener);
  uint32_t Count() const { return registered_; }

  // Calls fn(listener) for each listener in order. The walk covers the
  // listeners registered when it began: a listener removed (or added) by a
  // call neither ends the walk nor disappears while it runs.
  template <typename Fn>
  void ForEach(Fn fn);

 private:
  struct Entry {
    SharedRef<InputListener> listener;
    // 0 while registered; else the number of the removal that marked it
    // during a walk, its node kept until the last walk ends.
    uint32_t removed_at;
  };
  using List = LinkedList<Entry>;

  List::Link* FindRegistered(const InputListener* listener);
  void SweepRemoved();

  List list_;
  uint32_t registered_ = 0;
  uint32_t walks_ = 0;
  uint32_t removals_ = 0;
};

template <typename Fn>
void InputListenerList::ForEach(Fn fn) {
  // No node goes while a walk runs (a removal meanwhile only marks it), so
  // the walk takes no reference of its own (it runs after every dispatched
  // event): it ends at the node that was last when it began and passes over
  // the nodes removed before it began.
  List::Link* const last = list_.End()->previous;
  if (last == list_.End()) return;
  const uint32_t began = removals_;
  ++walks_;
  for (List::Link* link = list_.First();; link = link->next) {
    Entry& entry = List::ValueOf(link);
    if (entry.removed_at == 0 || entry.removed_at > began) fn(*entry.listener);
    if (link == last) break;
  }
  if (--walks_ == 0 && removals_ != 0) SweepRemoved();
}

}  // namespace qel
