// AnimationEntry: the animations of one animation key, in three channels.
// Channel 0 is the main queue and channel 1 a second independent one; the
// animations of channel 2 continue the velocity of what ran before them
// (the hand-over from channel 0, and chaining within channel 2).
#pragma once

#include <cstdint>
#include <memory>

#include "framework/runtime/heap/global_heap.h"
#include "framework/widget/animation/animation_queue.h"

namespace qel::widget {

inline constexpr int32_t kAnimationChannels = 3;

class AnimationEntry : public GlobalHeapObject {
 public:
  AnimationEntry() = default;
  virtual ~AnimationEntry() = default;
  AnimationEntry(const AnimationEntry&) = delete;
  AnimationEntry& operator=(const AnimationEntry&) = delete;

  // Creates the channel's queue when needed; -1 for a channel above 2 and
  // kWidgetNoMemory when the queue cannot be made (the animation is deleted
  // then).
  [[nodiscard]] int32_t PushBack(WidgetAnimation* animation, int32_t channel);
  [[nodiscard]] int32_t PushFront(WidgetAnimation* animation, int32_t channel);
  // The hand-over, the chaining, then one step of every channel; answers
  // the largest progress.
  float Step(uintptr_t a, uintptr_t b);
  // Stops every animation of that key that has a timer; answers how many.
  int32_t StopByKey(uint32_t key);
  // Every queue idle (or absent).
  bool IsIdle() const;

  std::unique_ptr<AnimationQueue> queue[kAnimationChannels];

 private:
  // The channel's queue, made when it has none; null for a channel out of
  // range or when the global heap has no room. A null answer has deleted
  // the animation and says why in `result`.
  AnimationQueue* QueueFor(WidgetAnimation* animation, int32_t channel, int32_t* result);
};

}  // namespace qel::widget
