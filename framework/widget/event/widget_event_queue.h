// WidgetEventQueue: the environment's queue of pending widget events.
//
// Events are stored by value in one growable array (the framework's shared
// growth rule: +10 when full, -10 once more than 20 slots are free), so a
// queue that fills and drains every frame does not re-allocate each frame.
// Any thread may post: every operation holds the queue's recursive lock
// "TovQelWidgetEventQueue" for its whole duration, and Pop copies and erases
// the front under one hold.
#pragma once

#include <cstdint>

#include "framework/runtime/containers/array.h"
#include "framework/runtime/sync/mutex.h"
#include "framework/widget/event/widget_event.h"

namespace qel::widget {

inline constexpr const char* kWidgetEventQueueLockName = "TovQelWidgetEventQueue";

// Tests of RemoveMatching: bit 1 the low half of kind, bit 2 its high half,
// bit 4 the data word.
inline constexpr uint32_t kMatchCode = 1;
inline constexpr uint32_t kMatchFlags = 2;
inline constexpr uint32_t kMatchData = 4;

class WidgetEventQueue : public GlobalHeapObject {
 public:
  // Reserves room for initial_capacity events when that is above 0.
  explicit WidgetEventQueue(int32_t initial_capacity);
  virtual ~WidgetEventQueue();
  WidgetEventQueue(const WidgetEventQueue&) = delete;
  WidgetEventQueue& operator=(const WidgetEventQueue&) = delete;

  // Append a copy at the back / insert one at the front. 0; -1 only when the
  // heap has no room for the grown array (the event is then lost).
  [[nodiscard]] int32_t Post(const WidgetEvent& event);
  [[nodiscard]] int32_t PostFront(const WidgetEvent& event);
  // Copies the front event into out (its table stays) and erases it; -1 and
  // out unchanged when the queue is empty.
  [[nodiscard]] int32_t Pop(WidgetEvent* out);
  // Erases every event that matches pattern under mask (kMatch* bits; a mask
  // without any of them matches nothing). 0 when one was erased, else -1.
  [[nodiscard]] int32_t RemoveMatching(const WidgetEvent& pattern, uint32_t mask);
  // Destroys every event and frees the storage: count and capacity 0.
  int32_t Clear();

  int32_t Count();
  int32_t Capacity();

 private:
  Array<WidgetEvent> events_;
  RecursiveMutex lock_;
};

}  // namespace qel::widget
