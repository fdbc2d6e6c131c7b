// The input manager's listeners in the order they were added, each held by a
// counted reference in a node of the global heap.
#pragma once

#include <cstdint>
#include <new>

#include "framework/runtime/containers/linked_list.h"
#include "framework/runtime/forward.h"
#include "framework/runtime/memory/shared_ref.h"

namespace qel {

class InputListenerList {
 public:
  InputListenerList() = default;
  InputListenerList(const InputListenerList&) = delete;
  InputListenerList& operator=(const InputListenerList&) = delete;

  bool Contains(const SharedRef<InputListener>& listener) { return list_.Find(listener) != list_.End(); }
  // Appends a node holding a new use of the listener; false without memory.
  [[nodiscard]] bool Append(const SharedRef<InputListener>& listener) {
    return list_.PushBack(listener);
  }
  // Unlinks the first node of the listener and releases its reference; false
  // when there is none.
  bool Remove(const SharedRef<InputListener>& listener);
  uint32_t Count() const { return list_.Count(); }

  // Calls fn(listener) for each listener in order, holding a reference to
  // each for the whole walk, so that a listener removed (or added) by a call
  // neither ends the walk nor disappears while it runs: the walk covers the
  // listeners registered when it began.
  template <typename Fn>
  void ForEach(Fn fn);

 private:
  // Answers the number of references taken into out (at most `room`).
  uint32_t Snapshot(SharedRef<InputListener>* out, uint32_t room);

  LinkedList<SharedRef<InputListener>> list_;
};

template <typename Fn>
void InputListenerList::ForEach(Fn fn) {
  // Up to 16 references live in raw room on the stack: only those taken are
  // constructed and destroyed, since the walk runs after every dispatched
  // event.
  constexpr uint32_t kInline = 16;
  if (list_.Count() <= kInline) {
    alignas(SharedRef<InputListener>) unsigned char room[kInline * sizeof(SharedRef<InputListener>)];
    auto* refs = reinterpret_cast<SharedRef<InputListener>*>(room);
    uint32_t n = 0;
    for (auto* link = list_.First(); link != list_.End() && n < kInline; link = link->next) {
      ::new (static_cast<void*>(refs + n)) SharedRef<InputListener>(list_.ValueOf(link));
      ++n;
    }
    for (uint32_t i = 0; i < n; ++i) fn(*refs[i]);
    for (uint32_t i = n; i-- > 0;) refs[i].~SharedRef<InputListener>();
    return;
  }
  const uint32_t room = list_.Count();
  auto* refs = new SharedRef<InputListener>[room];
  const uint32_t n = Snapshot(refs, room);
  for (uint32_t i = 0; i < n; ++i) fn(*refs[i]);
  delete[] refs;
}

}  // namespace qel
