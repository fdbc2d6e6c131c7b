// The input manager's listeners in the order they were added, each held by a
// counted reference.
#pragma once

#include <cstdint>

#include "framework/runtime/shared_ref.h"

namespace qel {

class InputListener;

class InputListenerList {
 public:
  InputListenerList();
  // Releases every reference.
  ~InputListenerList();
  InputListenerList(const InputListenerList&) = delete;
  InputListenerList& operator=(const InputListenerList&) = delete;

  bool Contains(const InputListener* listener) const;
  // Appends a node holding a new use of the listener; false without memory.
  bool Append(const SharedRef<InputListener>& listener);
  // Unlinks the first node of the listener and releases its reference; false
  // when there is none.
  bool Remove(const InputListener* listener);
  uint32_t Count() const { return count_; }

  // Calls fn(listener) for each listener in order, holding a reference to
  // each for the whole walk, so that a listener removed (or added) by a call
  // neither ends the walk nor disappears while it runs: the walk covers the
  // listeners registered when it began.
  template <typename Fn>
  void ForEach(Fn fn) const;

 private:
  // The list is circular through the sentinel; nodes (links with their
  // reference) live on the global heap.
  struct Link {
    Link* previous;
    Link* next;
  };
  struct Node;

  // Answers the number of references taken into out (at most `room`).
  uint32_t Snapshot(SharedRef<InputListener>* out, uint32_t room) const;
  Node* Find(const InputListener* listener) const;

  Link sentinel_;
  uint32_t count_ = 0;
};

template <typename Fn>
void InputListenerList::ForEach(Fn fn) const {
  constexpr uint32_t kInline = 16;
  SharedRef<InputListener> inline_refs[kInline];
  if (count_ <= kInline) {
    const uint32_t n = Snapshot(inline_refs, kInline);
    for (uint32_t i = 0; i < n; ++i) fn(*inline_refs[i]);
    return;
  }
  const uint32_t room = count_;
  auto* refs = new SharedRef<InputListener>[room];
  const uint32_t n = Snapshot(refs, room);
  for (uint32_t i = 0; i < n; ++i) fn(*refs[i]);
  delete[] refs;
}

}  // namespace qel
