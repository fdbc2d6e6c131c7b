// A circular doubly linked list with a sentinel, whose nodes are blocks of
// the global heap.
//
// The framework's queues (main-thread calls, jobs, job workers, job queues)
// keep their entries this way: appending never moves other entries, and a
// walk may hold a node while entries are appended behind it. The list locks
// nothing; its owner does.
#pragma once

#include <cstdint>
#include <utility>

#include "framework/runtime/heap/global_heap.h"

namespace qel {

template <typename T>
class LinkedList {
 public:
  struct Link {
    Link* previous;
    Link* next;
  };
  struct Node : Link, GlobalHeapObject {
    explicit Node(T&& v) : Link{nullptr, nullptr}, value(std::move(v)) {}
    T value;
  };

  LinkedList() { sentinel_.previous = sentinel_.next = &sentinel_; }
  ~LinkedList() { Clear(); }
  LinkedList(const LinkedList&) = delete;
  LinkedList& operator=(const LinkedList&) = delete;

  uint32_t Count() const { return count_; }
  bool IsEmpty() const { return count_ == 0; }

  // The sentinel ends every walk: First() is the sentinel in an empty list.
  Link* End() { return &sentinel_; }
  Link* First() { return sentinel_.next; }
  static T& ValueOf(Link* link) { return static_cast<Node*>(link)->value; }

  // Appends at the tail; false (and nothing appended) when the heap has no
  // room for the node.
  [[nodiscard]] bool PushBack(T value) {
    GlobalPtr<Node> made = MakeGlobal<Node>(std::move(value));
    if (!made) return false;
    Node* node = made.Detach();
    Link* tail = sentinel_.previous;
    node->previous = tail;
    node->next = &sentinel_;
    tail->next = node;
    sentinel_.previous = node;
    ++count_;
    return true;
  }

  // Unlinks and frees the node; answers the node that followed it. The
  // sentinel is no node: erasing it changes nothing and answers it.
  Link* Erase(Link* link) {
    if (link == &sentinel_) return link;
    Link* next = link->next;
    link->previous->next = next;
    next->previous = link->previous;
    --count_;
    delete static_cast<Node*>(link);
    return next;
  }

  // Takes the value out of the first node and frees the node. An empty list
  // answers a default value and stays as it is.
  T PopFront() {
    if (count_ == 0) return T();
    T value = std::move(ValueOf(First()));
    Erase(First());
    return value;
  }

  // The first node whose value equals `value`, or End().
  Link* Find(const T& value) {
    for (Link* link = First(); link != End(); link = link->next) {
      if (ValueOf(link) == value) return link;
    }
    return End();
  }

  void Clear() {
    while (count_ != 0) Erase(First());
  }

 private:
  Link sentinel_;
  uint32_t count_ = 0;
};

// Removes the first node of the list and releases its value; an empty list is
// left unchanged.
template <typename T>
void ListPopFront(LinkedList<T>* list) {
  if (list != nullptr && !list->IsEmpty()) list->Erase(list->First());
}

}  // namespace qel
