// ListenerChannel: one channel of a listener table, its entries ordered by
// listener key, smallest first. A channel holds a handful of listeners (one
// per gesture kind), so the entries sit in one sorted array that a frame's
// passes walk without chasing tree nodes. An entry that comes or goes moves
// the ones after it, so a walk that lets listeners run between entries goes
// by index and key and asks layout() whether an entry came or went meanwhile.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "framework/runtime/memory/shared_ref.h"
#include "framework/widget/input/input_listener.h"

namespace qel::widget {

struct ListenerEntry {
  SharedRef<InputListener> listener;
  uint8_t marked = 0;
};

class ListenerChannel {
 public:
  using Item = std::pair<int32_t, ListenerEntry>;
  using iterator = Item*;
  using const_iterator = const Item*;

  iterator begin() { return items_.data(); }
  iterator end() { return items_.data() + items_.size(); }
  const_iterator begin() const { return items_.data(); }
  const_iterator end() const { return items_.data() + items_.size(); }
  size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  Item& operator[](size_t index) { return items_[index]; }

  // The index of the first entry whose key is not below key.
  size_t LowerBound(int32_t key) const {
    size_t index = 0;
    while (index < items_.size() && items_[index].first < key) ++index;
    return index;
  }
  iterator find(int32_t key) {
    const size_t index = LowerBound(key);
    return index < items_.size() && items_[index].first == key ? begin() + index : end();
  }
  const_iterator find(int32_t key) const { return const_cast<ListenerChannel*>(this)->find(key); }
  // Inserts under a key the channel does not hold.
  iterator emplace(int32_t key, ListenerEntry entry) {
    const size_t index = LowerBound(key);
    items_.emplace(items_.begin() + static_cast<std::ptrdiff_t>(index), key, std::move(entry));
    ++layout_;
    return begin() + index;
  }
  // The entry after the erased one.
  iterator erase(iterator it) {
    const auto index = it - begin();
    items_.erase(items_.begin() + index);
    ++layout_;
    return begin() + index;
  }
  void clear() {
    items_.clear();
    ++layout_;
  }
  // Changes whenever an entry is inserted or erased.
  uint32_t layout() const { return layout_; }

 private:
  std::vector<Item> items_;
  uint32_t layout_ = 0;
};

}  // namespace qel::widget
