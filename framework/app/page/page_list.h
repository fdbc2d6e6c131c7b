// PageList: a plugin's open pages in drawing order, sorted by draw priority
// (highest first) and then by order (highest first; a page's order is minus
// the position of its item in "pagetable"). Pages of equal keys keep their
// arrival order.
//
// The entries live in one array whose capacity moves in steps of 10: it
// grows by 10 when an insertion finds it full, and after an erase it shrinks
// by 10 when more than 20 entries are free.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/widget/widget_forward.h"

namespace qel::app {

struct PageListEntry {
  widget::WidgetBase* page = nullptr;
  int32_t priority = 0;
  int32_t order = 0;
};

class PageList {
 public:
  static constexpr uint32_t kCapacityStep = 10;
  static constexpr uint32_t kShrinkSlack = 20;

  // Inserts the page at its place and answers the page it now stands in
  // front of (none when appended).
  widget::WidgetBase* Insert(widget::WidgetBase* page, int32_t priority, int32_t order);
  // Erases the first entry holding the page; false when none does.
  bool Erase(const widget::WidgetBase* page);
  void Clear();

  uint32_t Count() const { return static_cast<uint32_t>(entries_.size()); }
  uint32_t Capacity() const { return capacity_; }
  const PageListEntry& At(uint32_t index) const { return entries_[index]; }

 private:
  std::vector<PageListEntry> entries_;
  uint32_t capacity_ = 0;
};

}  // namespace qel::app
