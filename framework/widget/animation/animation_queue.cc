/*
 * Keeps owned animations in a list whose front is the one being played, and adjusts totalMs as
 * entries come and go. StepFront drives a queue that plays once and deletes fronts that no longer
 * run, while Flush serves loops by moving finished fronts to the back. ChainFrom joins two motions
 * of the same kind by deriving the new front's start and tangents from its predecessor.
 */
#include "framework/widget/animation/animation_queue.h"

#include "framework/widget/animation/scalar_animation.h"
#include "framework/widget/animation/vector_animation.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {

AnimationQueue::~AnimationQueue() { Clear(); }

void AnimationQueue::PushBack(WidgetAnimation* animation) {
  entries_.push_back(animation);
  totalMs += animation->DurationMs();
}

void AnimationQueue::PushFront(WidgetAnimation* animation) {
  entries_.push_front(animation);
  totalMs += animation->DurationMs();
}

int32_t AnimationQueue::PopFront(bool delete_animation) {
  if (entries_.empty()) return kWidgetQueueEmpty;
  WidgetAnimation* front = entries_.front();
  entries_.pop_front();
  // The duration has to be read before the delete below, and must still be what the push added for
  // totalMs to stay the sum.
  totalMs -= front->DurationMs();
  if (delete_animation) delete front;
  return kWidgetOk;
}

void AnimationQueue::Clear() {
  std::list<WidgetAnimation*> gone;
  // The list is detached first, so a destructor that reached back into this queue would find it
  // empty.
  gone.swap(entries_);
  totalMs = 0.0f;
  for (WidgetAnimation* animation : gone) delete animation;
}

void AnimationQueue::ClearBehindFront() {
  if (entries_.empty()) return;
  while (entries_.size() > 1) {
    WidgetAnimation* last = entries_.back();
    entries_.pop_back();
    delete last;
  }
  totalMs = entries_.front()->DurationMs();
}

float AnimationQueue::StepFront(uintptr_t a, uintptr_t b) {
  for (;;) {
    WidgetAnimation* front = Front();
    if (front == nullptr) return 0.0f;
    if (front->IsRunning()) return front->Update(a, b);
    (void)PopFront(true);
  }
}

uint8_t AnimationQueue::IsIdle() const {
  for (const WidgetAnimation* animation : entries_) {
    if (animation->IsRunning()) return 0;
  }
  return 1;
}

void AnimationQueue::Flush(bool chain) {
  int32_t instant_steps = 0;
  while (WidgetAnimation* front = Front()) {
    Timer* timer = front->timer();
    if (timer == nullptr || timer->GetState() == kTimerStateHeld) {
      (void)PopFront(true);
      continue;
    }
    if (timer->IsInstant()) {
      // Zero-length animations of a loop would otherwise spin for ever.
      if (instant_steps > 5) return;
      (void)front->Update(0, 0);
      (void)PopFront(false);
      front->Finish();
      PushBack(front);
      ++instant_steps;
      continue;
    }
    if (timer->GetState() == kTimerStateEnded && timer->GetMode() == kTimerModeOnce) {
      (void)PopFront(false);
      // The popped entry is not yet at the back, so ChainFrom sees its successor as the front; a
      // lone entry finds no front and gets no tangents.
      if (chain) ChainFrom(front);
      front->Finish();
      PushBack(front);
      continue;
    }
    return;
  }
}

void AnimationQueue::ChainFrom(WidgetAnimation* previous) {
  WidgetAnimation* front = Front();
  if (front == nullptr || previous == nullptr || front->kind != previous->kind) return;
  if (front->kind == kAnimationVector) {
    auto* p = static_cast<VectorAnimation*>(previous);
    auto* f = static_cast<VectorAnimation*>(front);
    Vector4 t0p;
    Vector4 t1p;
    p->GetCurve(&t0p, &t1p);
    // A zero end tangent is replaced by the whole distance travelled, so a motion without tangents
    // still hands on a velocity.
    const Vector4 x = (t1p == Vector4()) ? p->target - p->start : t1p;
    const Vector4 t0 = (f->target - p->target) * 0.3f + x * 0.85f;
    const Vector4 t1 = f->target - (p->target + t0);
    f->SetCurve(t0, t1);
    f->start = p->target;
  } else if (front->kind == kAnimationScalar) {
    auto* p = static_cast<ScalarAnimation*>(previous);
    auto* f = static_cast<ScalarAnimation*>(front);
    float t0p = 0.0f;
    float t1p = 0.0f;
    p->GetCurve(&t0p, &t1p);
    const float x = t1p == 0.0f ? p->target - p->start : t1p;
    // After a move from 0 to 10 without tangents x is 10; for a new target of 30, t0 is 6 + 8.5 =
    // 14.5 and t1 is 30 - 24.5 = 5.5.
    const float t0 = 0.3f * (f->target - p->target) + 0.85f * x;
    const float t1 = f->target - (p->target + t0);
    f->SetCurve(t0, t1);
    f->start = p->target;
  }
}

}  // namespace qel::widget
