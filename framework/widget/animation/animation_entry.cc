/*
 * Runs up to three animation queues side by side and keeps motion continuous when an animation of
 * channel 2 takes over. Pushes go through QueueFor, which makes a queue on first use and deletes
 * an animation it cannot place. Step hands channel 0's velocity to channel 2, then chains within
 * channel 2, and only then advances the queues, so new tangents are set before the update that
 * uses them. A queue left empty by its step is dropped.
 */
#include "framework/widget/animation/animation_entry.h"

#include "framework/widget/animation/scalar_animation.h"
#include "framework/widget/animation/vector_animation.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {
namespace {

// What a velocity hand-over multiplies the per-frame change by, per
// millisecond of the new animation.
constexpr float kHandOverScale = 0.08f;

}  // namespace

AnimationQueue* AnimationEntry::QueueFor(WidgetAnimation* animation, int32_t channel,
                                         int32_t* result) {
  if (channel < 0 || channel >= kAnimationChannels) {
    delete animation;
    *result = kWidgetRefused;
    return nullptr;
  }
  if (queue[channel] == nullptr) {
    if (auto made = MakeGlobal<AnimationQueue>()) queue[channel] = made.Take();
  }
  if (queue[channel] == nullptr) {
    // The push took ownership, so after any result other than kWidgetOk the caller must not touch
    // the animation again.
    delete animation;
    *result = kWidgetNoMemory;
    return nullptr;
  }
  *result = kWidgetOk;
  return queue[channel].get();
}

int32_t AnimationEntry::PushBack(WidgetAnimation* animation, int32_t channel) {
  int32_t result = kWidgetOk;
  if (AnimationQueue* q = QueueFor(animation, channel, &result); q != nullptr) q->PushBack(animation);
  return result;
}

int32_t AnimationEntry::PushFront(WidgetAnimation* animation, int32_t channel) {
  int32_t result = kWidgetOk;
  if (AnimationQueue* q = QueueFor(animation, channel, &result); q != nullptr) q->PushFront(animation);
  return result;
}

bool AnimationEntry::IsIdle() const {
  for (const auto& q : queue) {
    if (q != nullptr && q->IsIdle() == 0) return false;
  }
  return true;
}

float AnimationEntry::Step(uintptr_t a, uintptr_t b) {
  AnimationQueue* q0 = queue[0].get();
  AnimationQueue* q2 = queue[2].get();
  // Channel 0 is cleared at the end of this block even when the kinds differ and no tangents were
  // handed over.
  if (q0 != nullptr && q2 != nullptr && q0->Front() != nullptr) {
    WidgetAnimation* f0 = q0->Front();
    WidgetAnimation* f2 = q2->Front();
    WidgetAnimation* b2 = q2->Back();
    if (f2 != nullptr && f0->kind == f2->kind && b2->kind == f2->kind) {
      const float d = f2->DurationMs();
      if (f0->kind == kAnimationVector) {
        auto* v0 = static_cast<VectorAnimation*>(f0);
        auto* v2 = static_cast<VectorAnimation*>(f2);
        auto* last = static_cast<VectorAnimation*>(b2);
        auto read = [&] {
          return v0->descriptor != nullptr && v0->descriptor->getVector != nullptr
                     ? v0->descriptor->getVector(v0)
                     : Vector4();
        };
        // The property is read on both sides of one real update, so the difference is its current
        // change per step.
        const Vector4 before = read();
        (void)f0->Update(a, b);
        const Vector4 after = read();
        const Vector4 t0 = (after - before) * (d * kHandOverScale);
        const Vector4 t1 = last->target - (before + t0 * 0.6f);
        const Vector4 end = last->target;
        v2->SetCurve(t0, t1);
        v2->start = before;
        v2->target = end;
      } else if (f0->kind == kAnimationScalar) {
        auto* s0 = static_cast<ScalarAnimation*>(f0);
        auto* s2 = static_cast<ScalarAnimation*>(f2);
        auto* last = static_cast<ScalarAnimation*>(b2);
        auto read = [&] {
          return s0->descriptor != nullptr && s0->descriptor->getScalar != nullptr
                     ? s0->descriptor->getScalar(s0)
                     : 0.0f;
        };
        const float before = read();
        (void)f0->Update(a, b);
        const float after = read();
        // With before 10, after 12, d 100 and a last target of 110, t0 is 2 * 100 * 0.08 = 16 and
        // t1 is 110 - (10 + 9.6) = 90.4.
        const float t0 = (after - before) * d * kHandOverScale;
        const float t1 = last->target - (before + 0.6f * t0);
        // The front is sent to the target of the last queued entry, not to its own.
        const float end = last->target;
        s2->SetCurve(t0, t1);
        s2->start = before;
        s2->target = end;
      }
    }
    q0->Clear();
  }
  // Chaining needs a successor, so a single entry is left to StepFront.
  if (q2 != nullptr && q2->count() >= 2) {
    WidgetAnimation* front = q2->Front();
    if (front != nullptr && !front->IsRunning()) {
      (void)q2->PopFront(false);
      // The old front was popped without deletion because ChainFrom still reads its target and
      // tangents, and writes to whatever is the front now.
      q2->ChainFrom(front);
      delete front;
    }
  }
  float progress = 0.0f;
  for (int32_t c = 0; c < kAnimationChannels; ++c) {
    AnimationQueue* q = queue[c].get();
    if (q == nullptr) continue;
    if (WidgetAnimation* front = q->Front(); front != nullptr)
      front->channel = static_cast<uint8_t>(c);
    const float p = q->StepFront(a, b);
    if (p > progress) progress = p;
    if (queue[c] != nullptr && queue[c]->count() == 0) queue[c].reset();
  }
  return progress;
}

int32_t AnimationEntry::StopByKey(uint32_t key) {
  int32_t stopped = 0;
  for (auto& q : queue) {
    if (q == nullptr) continue;
    for (WidgetAnimation* animation : q->entries()) {
      // Only the timer's state changes; the entry stays in its queue and in count() until
      // something pops it.
      if (animation->key == key && animation->timer() != nullptr) {
        animation->timer()->SetState(kTimerStateHeld);
        ++stopped;
      }
    }
  }
  return stopped;
}

}  // namespace qel::widget
