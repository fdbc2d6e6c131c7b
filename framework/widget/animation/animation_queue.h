// AnimationQueue: animations that run one after another (first in, first
// out), owned: popping with deletion, clearing or destroying the queue
// deletes them. totalMs is the sum of the queued timers' durations.
#pragma once

#include <cstdint>
#include <list>

#include "framework/runtime/heap/global_heap.h"
#include "framework/widget/animation/widget_animation.h"

namespace qel::widget {

class AnimationQueue : public GlobalHeapObject {
 public:
  AnimationQueue() = default;
  virtual ~AnimationQueue();
  AnimationQueue(const AnimationQueue&) = delete;
  AnimationQueue& operator=(const AnimationQueue&) = delete;

  WidgetAnimation* Front() const { return entries_.empty() ? nullptr : entries_.front(); }
  WidgetAnimation* Back() const { return entries_.empty() ? nullptr : entries_.back(); }
  void PushBack(WidgetAnimation* animation);
  void PushFront(WidgetAnimation* animation);
  // 0; -2 when empty. The animation is deleted when asked, else it passes
  // to the caller.
  [[nodiscard]] int32_t PopFront(bool delete_animation);
  void Clear();
  // Deletes everything behind the front.
  void ClearBehindFront();
  // Pops the ended fronts; updates the first running one and answers its
  // progress (0 when none is left).
  float StepFront(uintptr_t a, uintptr_t b);
  // 1 when no queued animation is running.
  uint8_t IsIdle() const;
  // For loop entries: queues finished animations again, rewound (with chain
  // set each one hands its velocity to the new front first); at most six
  // instant ones per call.
  void Flush(bool chain);
  // Gives the front the tangents that continue `previous` (which just ended
  // and was taken off the queue) into it.
  void ChainFrom(WidgetAnimation* previous);

  uint32_t count() const { return static_cast<uint32_t>(entries_.size()); }
  const std::list<WidgetAnimation*>& entries() const { return entries_; }
  float totalMs = 0.0f;

 private:
  std::list<WidgetAnimation*> entries_;
};

}  // namespace qel::widget
