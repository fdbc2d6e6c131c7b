// CallbackList: the callbacks registered under one callback id, in order.
//
// A callback may add, remove or fire callbacks of the same list while the
// list is being walked. So while a walk holds the list (walk depth above 0)
// removal only marks the entry, and the sweep after the outermost walk
// unlinks what was marked. Walks of one list may nest (a callback that fires
// its own id): the depth counts them, and no entry is unlinked while any of
// them still runs.
#pragma once

#include <cstdint>
#include <list>

#include "framework/runtime/heap/global_heap.h"
#include "framework/widget/event/event_callback.h"

namespace qel::widget {

class CallbackList : public GlobalHeapObject {
 public:
  CallbackList() = default;
  // Clears the list: owned callbacks are deleted.
  virtual ~CallbackList();
  CallbackList(const CallbackList&) = delete;
  CallbackList& operator=(const CallbackList&) = delete;

  // Insert at the back / front. -1 for a non-null callback that is already
  // listed; 0 otherwise.
  [[nodiscard]] int32_t Append(EventCallback* callback);
  [[nodiscard]] int32_t Prepend(EventCallback* callback);
  // Outside a walk: unlinks the callback (deleting it when owned); -1 when
  // it is not listed. During a walk: marks a listed callback removed; -1
  // when it is not listed. A null callback is -1.
  [[nodiscard]] int32_t Remove(EventCallback* callback);
  // Outside a walk: deletes the owned callbacks and empties the list. During
  // a walk: marks every callback removed. 0.
  int32_t Clear();
  // Unlinks every null or marked entry, deleting the owned ones (a callback
  // that is not owned stays with whoever registered it, and may be
  // registered again). Nothing while a walk runs. 1 when the list is empty
  // afterwards, else 0.
  int32_t Sweep();

  // Calls every listed callback in order (callbacks appended meanwhile
  // included), then sweeps when this was the outermost walk.
  void InvokeAll(int32_t id, EventHandler* handler, WidgetEvent* event);

  uint32_t count() const { return static_cast<uint32_t>(entries_.size()); }
  bool in_use() const { return walk_depth_ > 0; }
  bool Contains(const EventCallback* callback) const;
  // The first listed callback whose GetFunction is `function`, or null.
  EventCallback* FindByFunction(EventFunction function) const;

 private:
  std::list<EventCallback*> entries_;
  uint32_t walk_depth_ = 0;
};

}  // namespace qel::widget
