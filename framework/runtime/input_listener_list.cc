/*
 * Keeps the listeners in a circular doubly linked list whose sentinel stands before the first node
 * and after the last, so linking and unlinking need no empty-list case. Contains and Remove share
 * one linear search by address, while ForEach works on the references that Snapshot copies out.
 */
#include "framework/runtime/input_listener_list.h"

#include "framework/runtime/global_heap.h"
#include "framework/runtime/input_listener.h"

namespace qel {

// The sentinel is a bare Link without a listener, so a link may be cast to Node only once it is
// known to differ from the sentinel.
struct InputListenerList::Node : Link, GlobalHeapObject {
  SharedRef<InputListener> listener;
};

InputListenerList::InputListenerList() : sentinel_{&sentinel_, &sentinel_} {}

InputListenerList::~InputListenerList() {
  Link* link = sentinel_.next;
  while (link != &sentinel_) {
    Link* next = link->next;
    delete static_cast<Node*>(link);
    link = next;
  }
  sentinel_.previous = sentinel_.next = &sentinel_;
  count_ = 0;
}

InputListenerList::Node* InputListenerList::Find(const InputListener* listener) const {
  for (Link* link = sentinel_.next; link != &sentinel_; link = link->next) {
    Node* node = static_cast<Node*>(link);
    if (node->listener.Get() == listener) return node;
  }
  return nullptr;
}

bool InputListenerList::Contains(const InputListener* listener) const {
  return Find(listener) != nullptr;
}

bool InputListenerList::Append(const SharedRef<InputListener>& listener) {
  Node* node = new Node;
  if (node == nullptr) return false;
  node->listener = listener;
  Link* last = sentinel_.previous;
  node->previous = last;
  node->next = &sentinel_;
  last->next = node;
  sentinel_.previous = node;
  ++count_;
  return true;
}

bool InputListenerList::Remove(const InputListener* listener) {
  Node* node = Find(listener);
  if (node == nullptr) return false;
  node->previous->next = node->next;
  node->next->previous = node->previous;
  --count_;
  // Deleted last: releasing the final reference can destroy the listener, and by then the links
  // and the count already agree.
  delete node;
  return true;
}

uint32_t InputListenerList::Snapshot(SharedRef<InputListener>* out, uint32_t room) const {
  uint32_t n = 0;
  for (Link* link = sentinel_.next; link != &sentinel_ && n < room; link = link->next) {
    out[n++] = static_cast<Node*>(link)->listener;
  }
  return n;
}

}  // namespace qel
