#include "framework/widget/event/widget_event_queue.h"

#include "framework/widget/widget_result.h"

namespace qel::widget {

using Hold = ScopedLock<RecursiveMutex>;

WidgetEventQueue::WidgetEventQueue(int32_t initial_capacity) : lock_(kWidgetEventQueueLockName, 0) {
  if (initial_capacity > events_.Capacity()) (void)events_.Reserve(initial_capacity);
}

WidgetEventQueue::~WidgetEventQueue() { events_.Destroy(); }

int32_t WidgetEventQueue::Post(const WidgetEvent& event) {
  Hold hold(lock_);
  return events_.PushBack(event) ? kWidgetOk : kWidgetRefused;
}

int32_t WidgetEventQueue::PostFront(const WidgetEvent& event) {
  Hold hold(lock_);
  return events_.Insert(0, event) < 0 ? kWidgetRefused : kWidgetOk;
}

int32_t WidgetEventQueue::Pop(WidgetEvent* out) {
  Hold hold(lock_);
  if (events_.IsEmpty()) return kWidgetRefused;
  if (out != nullptr) *out = events_[0];
  (void)events_.EraseRange(0, 1);
  return kWidgetOk;
}

int32_t WidgetEventQueue::RemoveMatching(const WidgetEvent& pattern, uint32_t mask) {
  if ((mask & (kMatchCode | kMatchFlags | kMatchData)) == 0) return kWidgetRefused;
  Hold hold(lock_);
  bool erased = false;
  int32_t i = 0;
  while (i < events_.Count()) {
    const WidgetEvent& event = events_[i];
    const bool matches =
        ((mask & kMatchCode) == 0 || (event.kind & 0xFFFF) == (pattern.kind & 0xFFFF)) &&
        ((mask & kMatchFlags) == 0 || (event.kind >> 16) == (pattern.kind >> 16)) &&
        ((mask & kMatchData) == 0 || event.data == pattern.data);
    if (matches) {
      // The walk goes on with the event that moves into this place.
      (void)events_.EraseRange(i, i + 1);
      erased = true;
    } else {
      ++i;
    }
  }
  return erased ? kWidgetOk : kWidgetRefused;
}

int32_t WidgetEventQueue::Clear() {
  Hold hold(lock_);
  events_.Destroy();
  return kWidgetOk;
}

int32_t WidgetEventQueue::Count() {
  Hold hold(lock_);
  return events_.Count();
}

int32_t WidgetEventQueue::Capacity() {
  Hold hold(lock_);
  return events_.Capacity();
}

}  // namespace qel::widget
