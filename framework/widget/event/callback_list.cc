#include "framework/widget/event/callback_list.h"

#include <algorithm>

#include "framework/widget/widget_result.h"

namespace qel::widget {

CallbackList::~CallbackList() {
  walk_depth_ = 0;
  (void)Clear();
}

bool CallbackList::Contains(const EventCallback* callback) const {
  return std::find(entries_.begin(), entries_.end(), callback) != entries_.end();
}

EventCallback* CallbackList::FindByFunction(EventFunction function) const {
  for (EventCallback* callback : entries_) {
    if (callback != nullptr && callback->GetFunction() == function) return callback;
  }
  return nullptr;
}

int32_t CallbackList::Append(EventCallback* callback) {
  if (callback != nullptr && Contains(callback)) return kWidgetRefused;
  entries_.push_back(callback);
  return kWidgetOk;
}

int32_t CallbackList::Prepend(EventCallback* callback) {
  if (callback != nullptr && Contains(callback)) return kWidgetRefused;
  entries_.push_front(callback);
  return kWidgetOk;
}

int32_t CallbackList::Remove(EventCallback* callback) {
  if (callback == nullptr) return kWidgetRefused;
  const auto it = std::find(entries_.begin(), entries_.end(), callback);
  if (it == entries_.end()) return kWidgetRefused;
  if (in_use()) {
    callback->flags |= kCallbackRemoved;
    return kWidgetOk;
  }
  entries_.erase(it);
  if (callback->IsOwned()) delete callback;
  return kWidgetOk;
}

int32_t CallbackList::Clear() {
  if (in_use()) {
    for (EventCallback* callback : entries_) {
      if (callback != nullptr) callback->flags |= kCallbackRemoved;
    }
    return kWidgetOk;
  }
  std::list<EventCallback*> gone;
  gone.swap(entries_);
  for (EventCallback* callback : gone) {
    if (callback != nullptr && callback->IsOwned()) delete callback;
  }
  return kWidgetOk;
}

int32_t CallbackList::Sweep() {
  if (in_use()) return entries_.empty() ? 1 : 0;
  for (auto it = entries_.begin(); it != entries_.end();) {
    EventCallback* callback = *it;
    if (callback == nullptr || callback->IsRemoved()) {
      it = entries_.erase(it);
      if (callback == nullptr) continue;
      if (callback->IsOwned()) {
        delete callback;
      } else {
        callback->flags &= static_cast<uint8_t>(~kCallbackRemoved);
      }
    } else {
      ++it;
    }
  }
  return entries_.empty() ? 1 : 0;
}

void CallbackList::InvokeAll(int32_t id, EventHandler* handler, WidgetEvent* event) {
  ++walk_depth_;
  // std::list keeps every node in place while entries are appended or
  // prepended, and nothing is unlinked while the depth is above 0.
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (*it != nullptr) (void)(*it)->Invoke(id, handler, event);
  }
  --walk_depth_;
  if (walk_depth_ == 0) (void)Sweep();
}

}  // namespace qel::widget
