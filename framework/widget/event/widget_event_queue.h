// WidgetEventQueue: the environment's queue of pending widget events.
//
// Events are stored by value, and the queue's capacity follows the
// framework's shared growth rule for arrays (+10 when full, -10 once more
// than 20 slots are free), which Capacity answers. Underneath, the events
// live in one block from a moving front: Pop only steps the front on, so
// draining a queue of n events costs n steps, not n shifts of the rest. The
// block is only re-laid when a post finds it full (the front moves back to
// its start, or the block grows) and when the queue runs empty after a
// burst much larger than its capacity; a queue that fills and drains every
// frame does not re-allocate each frame.
// Any thread may post: every operation holds the queue's recursive lock
// "TovQelWidgetEventQueue" for its whole duration, and Pop copies and takes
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
  // Erases every event aimed at the widget: one that is being freed can no
  // longer take them.
  void RemoveTargeted(const WidgetBase* target);
  // Destroys every event and frees the storage: count and capacity 0.
  int32_t Clear();

  int32_t Count();
  int32_t Capacity();

 private:
  // Erases the events the predicate picks, keeping the others' order;
  // true when one was erased.
  template <class Picks>
  bool EraseIf(Picks picks);
  // A slot for one more event at back_ (constructed, to be assigned);
  // false when the heap has no room.
  bool MakeRoomAtBack();
  // Moves the events to the start of the block.
  void MoveToStart();
  // The growth rule's capacity after one more event / one event less.
  void CountGrew();
  void CountShrank();

  // The queue is [front_, back_); the block's entries past back_ are spare
  // slots that the next posts assign.
  Array<WidgetEvent> events_;
  int32_t front_ = 0;
  int32_t back_ = 0;
  int32_t capacity_ = 0;
  RecursiveMutex lock_;
};

}  // namespace qel::widget
