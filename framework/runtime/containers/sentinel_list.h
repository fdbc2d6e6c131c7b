// SentinelList: a circular doubly linked list whose sentinel node is a heap
// block of its own, so that the list object itself is only {sentinel,
// count}: it moves by taking the pointer, and copies node by node into a
// fresh sentinel. The record classes keep their key and state lists so, and
// the rich text its word, name and style lists.
//
// PushBack links the new node just before the sentinel. Every node's value
// is destroyed with it; the sentinel holds no value and is freed last.
// A list whose sentinel could not be allocated stays empty: PushBack
// answers false. A copy that cannot be completed leaves an empty list.
// Single-threaded: the owner locks.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <utility>

#include "framework/runtime/string/string_alloc.h"

namespace qel {

template <typename T>
class SentinelList {
 public:
  struct Link {
    Link* next;
    Link* previous;
  };
  struct Node : Link {
    T value;
  };

  SentinelList() { sentinel_ = NewSentinel(); }
  SentinelList(const SentinelList& other) : SentinelList() { CopyNodes(other); }
  SentinelList(SentinelList&& other) noexcept
      : sentinel_(std::exchange(other.sentinel_, nullptr)), count_(std::exchange(other.count_, 0)) {}
  SentinelList& operator=(const SentinelList& other) {
    if (this != &other) {
      SentinelList copy(other);
      std::swap(sentinel_, copy.sentinel_);
      std::swap(count_, copy.count_);
    }
    return *this;
  }
  SentinelList& operator=(SentinelList&& other) noexcept {
    if (this != &other) {
      Destroy();
      sentinel_ = std::exchange(other.sentinel_, nullptr);
      count_ = std::exchange(other.count_, 0);
    }
    return *this;
  }
  ~SentinelList() { Destroy(); }

  uint32_t Count() const { return count_; }
  bool IsEmpty() const { return count_ == 0; }
  bool HasSentinel() const { return sentinel_ != nullptr; }
  // The sentinel ends every walk; a list without one has no links at all.
  Link* End() const { return sentinel_; }
  Link* First() const { return sentinel_ != nullptr ? sentinel_->next : nullptr; }
  static T& ValueOf(Link* link) { return static_cast<Node*>(link)->value; }

  // Appends a copy; answers the new count, or 0 (nothing appended) when the
  // node cannot be allocated.
  uint32_t PushBack(const T& value) { return Emplace(value); }
  uint32_t PushBack(T&& value) { return Emplace(std::move(value)); }

  // Unlinks and frees a node; answers the node after it.
  Link* Erase(Link* link) {
    if (link == nullptr || link == sentinel_) return link;
    Link* next = link->next;
    link->previous->next = next;
    next->previous = link->previous;
    --count_;
    FreeNode(static_cast<Node*>(link));
    return next;
  }

  // Frees every node; the sentinel stays, linked to itself.
  void Clear() {
    if (sentinel_ == nullptr) return;
    Link* link = sentinel_->next;
    while (link != sentinel_) {
      Link* next = link->next;
      FreeNode(static_cast<Node*>(link));
      link = next;
    }
    sentinel_->next = sentinel_->previous = sentinel_;
    count_ = 0;
  }

  // Moves the nodes [first, last) of `source` in front of `position` of
  // this list. `count` is the number of nodes moved; 0 has them counted
  // here. The source's count drops and this list's rises by that number.
  void Splice(Link* position, SentinelList* source, Link* first, Link* last, uint32_t count) {
    if (source == nullptr || first == last || position == nullptr) return;
    if (count == 0) {
      for (Link* l = first; l != last; l = l->next) ++count;
    }
    Link* final_node = last->previous;
    first->previous->next = last;
    last->previous = first->previous;
    Link* before = position->previous;
    before->next = first;
    first->previous = before;
    final_node->next = position;
    position->previous = final_node;
    source->count_ -= count;
    count_ += count;
  }

 private:
  static Link* NewSentinel() {
    void* block = BufferAlloc(sizeof(Link));
    if (block == nullptr) return nullptr;
    Link* sentinel = ::new (block) Link{nullptr, nullptr};
    sentinel->next = sentinel->previous = sentinel;
    return sentinel;
  }
  static void FreeNode(Node* node) {
    node->~Node();
    BufferFree(node);
  }

  template <typename V>
  uint32_t Emplace(V&& value) {
    if (sentinel_ == nullptr) return 0;
    void* block = BufferAlloc(sizeof(Node));
    if (block == nullptr) return 0;
    Node* node = ::new (block) Node{{nullptr, nullptr}, T(std::forward<V>(value))};
    Link* tail = sentinel_->previous;
    node->next = sentinel_;
    node->previous = tail;
    tail->next = node;
    sentinel_->previous = node;
    return ++count_;
  }

  void CopyNodes(const SentinelList& other) {
    if (other.sentinel_ == nullptr) return;
    for (Link* l = other.sentinel_->next; l != other.sentinel_; l = l->next) {
      if (PushBack(ValueOf(l)) == 0) {
        Clear();
        return;
      }
    }
  }

  void Destroy() {
    Clear();
    BufferFree(sentinel_);
    sentinel_ = nullptr;
  }

  Link* sentinel_ = nullptr;
  uint32_t count_ = 0;
};

}  // namespace qel

namespace qel {

// A list of owned objects: destroying or clearing it runs each object's
// virtual destructor, frees each node and then the sentinel.
template <typename T>
using ObjectList = SentinelList<std::unique_ptr<T>>;

}  // namespace qel
