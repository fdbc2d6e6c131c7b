#include "framework/widget/event/widget_event_queue.h"

#include <algorithm>

#include "framework/widget/widget_result.h"

namespace qel::widget {

using Hold = ScopedLock<RecursiveMutex>;

namespace {

// A block of more events than this (and than the capacity) is given back
// once the queue runs empty: a queue that takes a few hundred events every
// frame keeps its block, one that took a rare burst of thousands does not
// keep the memory.
constexpr int32_t kSpareBlockLimit = 1024;

}  // namespace

WidgetEventQueue::WidgetEventQueue(int32_t initial_capacity) : lock_(kWidgetEventQueueLockName, 0) {
  if (initial_capacity > 0 && events_.Reserve(initial_capacity)) capacity_ = initial_capacity;
}

WidgetEventQueue::~WidgetEventQueue() { events_.Destroy(); }

void WidgetEventQueue::MoveToStart() {
  if (front_ == 0) return;
  for (int32_t i = front_; i < back_; ++i) events_[i - front_] = events_[i];
  back_ -= front_;
  front_ = 0;
}

bool WidgetEventQueue::MakeRoomAtBack() {
  if (back_ == events_.Capacity() && front_ > 0) MoveToStart();
  if (back_ == events_.Capacity()) {
    // The block grows by half, at least by one step: a burst re-lays it a
    // few times, not once per ten events.
    const int32_t block = events_.Capacity();
    if (!events_.Reserve(block + std::max(kArrayGrowthStep, block / 2))) return false;
  }
  if (back_ == events_.Count()) (void)events_.PushBack(WidgetEvent());
  return true;
}

void WidgetEventQueue::CountGrew() {
  if (back_ - front_ > capacity_) capacity_ += kArrayGrowthStep;
}

void WidgetEventQueue::CountShrank() {
  const int32_t count = back_ - front_;
  if (count < capacity_ - kArrayShrinkSlack) capacity_ -= kArrayGrowthStep;
  if (count > 0) return;
  front_ = 0;
  back_ = 0;
  // After a burst the spare block goes back to the heap.
  if (events_.Capacity() > std::max(capacity_, kSpareBlockLimit)) {
    events_.Destroy();
    (void)events_.Reserve(capacity_);
  }
}

int32_t WidgetEventQueue::Post(const WidgetEvent& event) {
  Hold hold(lock_);
  if (!MakeRoomAtBack()) return kWidgetRefused;
  events_[back_++] = event;
  CountGrew();
  return kWidgetOk;
}

int32_t WidgetEventQueue::PostFront(const WidgetEvent& event) {
  Hold hold(lock_);
  if (front_ == 0) {
    if (!MakeRoomAtBack()) return kWidgetRefused;
    for (int32_t i = back_; i > 0; --i) events_[i] = events_[i - 1];
    ++back_;
  } else {
    --front_;
  }
  events_[front_] = event;
  CountGrew();
  return kWidgetOk;
}

int32_t WidgetEventQueue::Pop(WidgetEvent* out) {
  Hold hold(lock_);
  if (front_ == back_) return kWidgetRefused;
  if (out != nullptr) *out = events_[front_];
  ++front_;
  CountShrank();
  return kWidgetOk;
}

template <class Picks>
bool WidgetEventQueue::EraseIf(Picks picks) {
  // Most calls pick nothing (a widget freed with no event waiting for it):
  // they leave the block as it is.
  if (std::none_of(events_.Data() + front_, events_.Data() + back_, picks)) return false;
  MoveToStart();
  bool erased = false;
  int32_t i = 0;
  while (i < back_) {
    if (picks(events_[i])) {
      // The walk goes on with the event that moves into this place.
      for (int32_t j = i + 1; j < back_; ++j) events_[j - 1] = events_[j];
      --back_;
      CountShrank();
      erased = true;
    } else {
      ++i;
    }
  }
  return erased;
}

int32_t WidgetEventQueue::RemoveMatching(const WidgetEvent& pattern, uint32_t mask) {
  if ((mask & (kMatchCode | kMatchFlags | kMatchData)) == 0) return kWidgetRefused;
  Hold hold(lock_);
  const bool erased = EraseIf([&](const WidgetEvent& event) {
    return ((mask & kMatchCode) == 0 || (event.kind & 0xFFFF) == (pattern.kind & 0xFFFF)) &&
           ((mask & kMatchFlags) == 0 || (event.kind >> 16) == (pattern.kind >> 16)) &&
           ((mask & kMatchData) == 0 || event.data == pattern.data);
  });
  return erased ? kWidgetOk : kWidgetRefused;
}

void WidgetEventQueue::RemoveTargeted(const WidgetBase* target) {
  Hold hold(lock_);
  if (front_ == back_) return;
  (void)EraseIf([target](const WidgetEvent& event) { return event.target == target; });
}

int32_t WidgetEventQueue::Clear() {
  Hold hold(lock_);
  events_.Destroy();
  front_ = 0;
  back_ = 0;
  capacity_ = 0;
  return kWidgetOk;
}

int32_t WidgetEventQueue::Count() {
  Hold hold(lock_);
  return back_ - front_;
}

int32_t WidgetEventQueue::Capacity() {
  Hold hold(lock_);
  return capacity_;
}

}  // namespace qel::widget
