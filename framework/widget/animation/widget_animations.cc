// WidgetBase: the animation map, and the operations that add, stop, find
// and step its animations.
#include <algorithm>

#include "framework/widget/animation/animation_entry.h"
#include "framework/widget/animation/vector_animation.h"
#include "framework/widget/base/widget_base.h"
#include "framework/widget/base/widget_globals.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {
namespace {

// Mode 0x0203 gives channel 2 here and action 3 in ActionOf.
int32_t ChannelOf(uint32_t mode) {
  const uint32_t channel = (mode >> 8) & 0xFF;
  return channel == 1 || channel == 2 ? static_cast<int32_t>(channel) : 0;
}

uint32_t ActionOf(uint32_t mode) {
  const uint32_t action = mode & 0xFF;
  return action <= 3 ? action : 0;
}

// A wait has no callbacks and keeps the key that sets nothing; it just occupies the queue until
// its timer ends. The result is null when the heap is full, which AddAnimation refuses.
WidgetAnimation* MakeWait(WidgetBase* widget, float delay_ms) {
  GlobalPtr<WidgetAnimation> made =
      MakeGlobal<WidgetAnimation>(NewWidgetTimer(delay_ms), widget, nullptr, nullptr, 0);
  return made ? made.Detach() : nullptr;
}

}  // namespace

// Takes over the animation: the early exits delete it, so the caller must not use the pointer
// afterwards.
int32_t WidgetBase::AddAnimation(uint32_t key, WidgetAnimation* animation, uint32_t mode) {
  if (animation == nullptr) return kWidgetRefused;
  if (state_ == kWidgetStateDestroyed) {
    delete animation;
    return kWidgetRefused;
  }
  // UpdateAnimations is walking the map and its queues, so the add is parked and replayed after
  // the walk. The answer is then kWidgetOk before the outcome is known.
  if ((state_flags2_ & kFlag2SteppingAnimations) != 0) {
    WidgetGlobals::DeferredAdds().push_back(DeferredAdd{this, key, mode, animation});
    return kWidgetOk;
  }
  if ((key & 0xFF000000u) != 0) {
    // Key 0x03010006 gives mask 3, which holds x and y. The loop bit falls outside the four bits
    // kept.
    animation->holdMask |= static_cast<uint8_t>((key >> kAnimationHoldShift) & 0xF);
  }
  has_animations_ = 1;
  ClearWalkClean(kWalkUpdateClean);
  // The whole key word indexes the map, so one property with different hold or loop bits has
  // separate entries. Lookups by property mask the top byte off.
  std::unique_ptr<AnimationEntry>& slot = animations_[static_cast<int32_t>(key)];
  if (slot == nullptr) {
    if (auto made = MakeGlobal<AnimationEntry>()) slot = made.Take();
  }
  if (slot == nullptr) {
    // The global heap has no room: nothing is queued, and no empty entry
    // stays behind for the animation walks to meet.
    animations_.erase(static_cast<int32_t>(key));
    delete animation;
    return kWidgetNoMemory;
  }
  AnimationEntry& entry = *slot;
  const int32_t channel = ChannelOf(mode);
  const uint32_t action = ActionOf(mode);
  if (action == 1 && entry.queue[channel] != nullptr) entry.queue[channel]->ClearBehindFront();
  if (action == 2) {
    // Replacing on channel 2 moves its old queue to channel 0 and empties the one that was there,
    // leaving channel 2 free for the new animation. On the other channels all queues of the entry
    // go.
    if (channel == 2) {
      std::swap(entry.queue[0], entry.queue[2]);
      if (entry.queue[2] != nullptr) entry.queue[2]->Clear();
    } else {
      for (auto& q : entry.queue) q.reset();
    }
  }
  if (action == 3) {
    if (entry.queue[channel] != nullptr) {
      // The interrupted front is finished first; the new animation then goes ahead of what is
      // queued.
      if (WidgetAnimation* front = entry.queue[channel]->Front(); front != nullptr) front->Finish();
    }
    return entry.PushFront(animation, channel);
  }
  return entry.PushBack(animation, channel);
}

int32_t WidgetBase::AddAnimation(uint32_t key, GlobalPtr<WidgetAnimation> animation,
                                 uint32_t mode) {
  if (animation == nullptr) return kWidgetNoMemory;
  return AddAnimation(key, animation.Detach(), mode);
}

int32_t WidgetBase::AddAnimationDelayed(uint32_t key, WidgetAnimation* animation, uint32_t mode,
                                        float delay_ms) {
  uint32_t m = mode;
  if ((m & 0xFF) != 3 && delay_ms > 0.0f) {
    (void)AddAnimation(key, MakeWait(this, delay_ms), m & 0xFFFF);
    // The wait has already carried out the caller's action, so the animation itself is appended
    // behind it. Mode 0x0102 with a delay adds the wait with 0x0102 and the animation with 0x0100;
    // a second replace would remove the wait.
    m &= 0xFF00;
  }
  // The animation's own answer: one that found no room is not queued, and
  // a caller that was to move the widget with it must know.
  const int32_t rc = AddAnimation(key, animation, m & 0xFFFF);
  // Interrupts go to the front, so the order is reversed: the wait is added last to come before
  // the animation.
  if (mode == 3 && delay_ms > 0.0f) (void)AddAnimation(key, MakeWait(this, delay_ms), 3);
  return rc;
}

// Returns the sum of what the entries report. Entries are not erased here; UpdateAnimations drops
// them once idle.
int32_t WidgetBase::StopAnimation(uint32_t property_key) {
  int32_t stopped = 0;
  for (auto& [key, entry] : animations_) stopped += entry->StopByKey(property_key);
  return stopped;
}

int32_t WidgetBase::FinishAnimation(uint32_t property_key) {
  for (auto& [key, entry] : animations_) {
    if ((static_cast<uint32_t>(key) & 0x00FFFFFFu) != property_key) continue;
    for (auto& q : entry->queue) {
      if (q == nullptr) continue;
      for (WidgetAnimation* animation : q->entries()) {
        // Holds the timers of waiting animations as well as the front one, in all channels of the
        // first matching entry. The animations stay in their queues.
        if (animation->timer() != nullptr) animation->timer()->SetState(kTimerStateHeld);
      }
    }
    return kWidgetOk;
  }
  return kWidgetRefused;
}

int32_t WidgetBase::FinishAnimation(uint32_t index, uint32_t base_key) {
  return FinishAnimation(base_key + index);
}

// Counts the front of channel 0, not what waits behind it. Duration 0.5 and elapsed 0.2 give 300
// ms.
float WidgetBase::AnimationRemainingMs(uint32_t property_key) {
  const AnimationEntry* entry = FindAnimation(property_key);
  if (entry == nullptr || entry->queue[0] == nullptr) return 0.0f;
  const WidgetAnimation* front = entry->queue[0]->Front();
  if (front == nullptr || !front->IsRunning() || front->timer() == nullptr) return 0.0f;
  const Timer* timer = front->timer();
  return std::max(timer->duration() - timer->elapsed(), 0.0f) * 1000.0f;
}

AnimationEntry* WidgetBase::FindAnimation(uint32_t property_key) {
  for (auto& [key, entry] : animations_) {
    if ((static_cast<uint32_t>(key) & 0x00FFFFFFu) == property_key && !entry->IsIdle()) {
      return entry.get();
    }
  }
  return nullptr;
}

const Vector4* WidgetBase::FindVectorEndValue(uint32_t property_key, int32_t mode) {
  if (mode == 0) return nullptr;
  AnimationEntry* entry = FindAnimation(property_key);
  if (entry == nullptr || entry->queue[0] == nullptr) return nullptr;
  // Mode 2 asks for the front animation, other nonzero modes for the last queued. The result is
  // null for a wait or a scalar animation, and otherwise points into the animation, so it must not
  // outlive it.
  WidgetAnimation* animation = mode == 2 ? entry->queue[0]->Front() : entry->queue[0]->Back();
  return animation != nullptr ? animation->GetTargetVector() : nullptr;
}

const Vector4* WidgetBase::LastQueuedVectorTarget(uint32_t property_key) {
  return FindVectorEndValue(property_key, 1);
}

OrientationList* WidgetBase::OrientationListOf(uint32_t key) {
  switch (key) {
    case kKeyPosition:
      return &orientation_positions_;
    case kKeySize:
      return &orientation_sizes_;
    case kKeyEuler:
      return &orientation_rotations_;
    default:
      return nullptr;
  }
}

void WidgetBase::UpdateAnimations() {
  // Without entries nothing runs, so nothing can be deferred either.
  if (state_ == kWidgetStateDestroyed || animations_.empty()) return;
  state_flags2_ |= kFlag2SteppingAnimations;
  const auto a = reinterpret_cast<uintptr_t>(event_queue_);
  const auto b = reinterpret_cast<uintptr_t>(this);
  for (auto it = animations_.begin(); it != animations_.end();) {
    AnimationEntry& entry = *it->second;
    if ((static_cast<uint32_t>(it->first) & kAnimationLoop) != 0) {
      // Finished animations of a looping entry are queued again before the idle test, which could
      // otherwise erase the entry.
      for (int32_t c = 0; c < kAnimationChannels; ++c) {
        if (entry.queue[c] != nullptr) entry.queue[c]->Flush(c == 2);
      }
    }
    if (!entry.IsIdle()) {
      (void)entry.Step(a, b);
      ++it;
    } else {
      it = animations_.erase(it);
    }
  }
  // Must be cleared before the replay, or this widget's adds would just be parked again.
  state_flags2_ &= ~kFlag2SteppingAnimations;
  auto& deferred = WidgetGlobals::DeferredAdds();
  if (deferred.empty()) return;
  std::list<DeferredAdd> adds;
  // The list is shared between widgets, so each add names its own. Swapping it out first means
  // that an add parked again during the replay lands in the shared list and not in the one being
  // walked.
  adds.swap(deferred);
  for (const DeferredAdd& add : adds)
    (void)add.widget->AddAnimation(add.key, add.animation, add.mode);
}

}  // namespace qel::widget
