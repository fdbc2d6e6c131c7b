#include "framework/app/page/page_list.h"

#include <cstddef>

namespace qel::app {

widget::WidgetBase* PageList::Insert(widget::WidgetBase* page, int32_t priority, int32_t order) {
  if (entries_.size() == capacity_) {
    capacity_ += kCapacityStep;
    entries_.reserve(capacity_);
  }
  std::size_t at = 0;
  for (; at < entries_.size(); ++at) {
    const PageListEntry& entry = entries_[at];
    if (entry.priority < priority || (entry.priority == priority && entry.order < order)) break;
  }
  widget::WidgetBase* before = at < entries_.size() ? entries_[at].page : nullptr;
  entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(at), {page, priority, order});
  return before;
}

bool PageList::Erase(const widget::WidgetBase* page) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->page != page) continue;
    entries_.erase(it);
    if (capacity_ - entries_.size() > kShrinkSlack) {
      capacity_ -= kCapacityStep;
      entries_.shrink_to_fit();
      entries_.reserve(capacity_);
    }
    return true;
  }
  return false;
}

void PageList::Clear() {
  entries_.clear();
  entries_.shrink_to_fit();
  capacity_ = 0;
}

}  // namespace qel::app
