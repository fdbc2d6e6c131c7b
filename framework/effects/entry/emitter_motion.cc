/*
 * Runs emitter commands from the front of a queue and writes the resulting position into the
 * caller's vector. Each step first places the emitter and then looks at the command's timer, so
 * even an instant command acts for one step before it leaves. Removing the last command restarts
 * the idle timer, whose end makes Step return 0. The history ring at the end shares no state with
 * the queue.
 */
#include "framework/effects/entry/emitter_motion.h"

#include <cmath>
#include <utility>

#include "platform/kernel/tov_kernel.h"

namespace qel {
namespace {

constexpr int32_t kIdleRepeat = 0xFF;

bool HasEnded(const Timer& timer) { return timer.GetState() == kTimerStateEnded; }

}  // namespace

EmitterMotionQueue::EmitterMotionQueue()
    : idle_(0, kTimerModeOnce, kIdleRepeat, kIdleMs, nullptr) {}

void EmitterMotionQueue::Add(EmitterMotion motion) {
  if (motion.timer == nullptr) {
    // A motion without room for its timer is dropped: every step reads it.
    GlobalPtr<Timer> made = MakeGlobal<Timer>(0, kTimerModeOnce, 0, 0.0f, nullptr);
    if (made == nullptr) {
      tovKernelPrintf("[ERROR]EmitterMotionQueue::Add: no memory for a timer\n");
      return;
    }
    motion.timer = made.Take();
  }
  commands_.push_back(std::move(motion));
}

int32_t EmitterMotionQueue::Step(Vector4* p) {
  if (commands_.empty()) {
    p->w = 0.0f;
    if (HasEnded(idle_)) return 0;
    (void)idle_.Evaluate();
    return 1;
  }
  EmitterMotion& k = commands_.front();
  const SharedRef<EmitterPath> hold = k.path;  // kept for the step
  if (k.kind == EmitterMotion::kPath) {
    const Vector4 r = PathPosition(&k);
    p->x = r.x + k.centre.x;
    p->y = r.y + k.centre.y;
    p->z = r.z + k.centre.z;
    p->w = 1.0f;
  } else if (k.kind == EmitterMotion::kRectangle) {
    *p = RectanglePosition(k);
  } else {
    p->w = 1.0f;
  }
  // After pop_front the reference k is dangling, so nothing below this point may read it.
  if (HasEnded(*k.timer)) {
    commands_.pop_front();
    if (commands_.empty()) idle_.Reset();
  } else {
    (void)k.timer->Evaluate();
  }
  return 1;
}

Vector4 EmitterMotionQueue::PathPosition(EmitterMotion* k) {
  // Time grows by a fixed amount per step, before sampling, so a fresh path is first sampled at
  // 0.05 and not at 0.
  k->path_time += kPathStep;
  const EmitterPath* path = k->path.Get();
  if (path == nullptr || path->keys.empty()) return k->extent;
  const std::vector<EmitterPathKey>& keys = path->keys;
  const int32_t count = static_cast<int32_t>(keys.size());
  const float total = keys.back().start + keys.back().duration;
  float t = k->path_time;
  // A path that lasts nothing (or whose end is not a number) has no time to
  // wrap in: it stands at its last key.
  if (!(total > 0.0f)) {
    k->path_time = 0.0f;
    return keys.back().position;
  }
  // Wraps into [0, total): with total 2, a time of 2.05 becomes 0.05. The check below catches a
  // result that rounding pushed out of the range, or one that is not a number.
  t = t - std::floor(t / total) * total;
  if (t < 0.0f || !(t < total)) t = 0.0f;
  k->path_time = t;
  int32_t i = 0;
  while (i < count && keys[i].start + keys[i].duration < t) ++i;
  if (i == count) return keys.back().position;
  auto at = [&](int32_t index) -> const Vector4& {
    if (path->loop) {
      index %= count;
      if (index < 0) index += count;
    } else {
      // Without looping, the key after the last is the last itself, so the final stretch stands
      // still; a looping path blends back to the first key there.
      index = index < 0 ? 0 : (index >= count ? count - 1 : index);
    }
    return keys[index].position;
  };
  const Vector4& a = at(i);
  // A key that lasts nothing is its own position.
  if (!(keys[i].duration != 0.0f)) return a;
  const Vector4& b = at(i + 1);
  const float f = (t - keys[i].start) / keys[i].duration;
  return Vector4(a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f,
                 a.w + (b.w - a.w) * f);
}

Vector4 EmitterMotionQueue::RectanglePosition(const EmitterMotion& k) {
  const float cx = k.centre.x;
  const float cy = k.centre.y;
  const float w = k.extent.x;
  const float h = k.extent.y;
  // A rectangle without a perimeter is its centre.
  if (!(w + h > 0.0f)) return Vector4(cx, cy, k.centre.z, 1.0f);
  const float u = k.timer->value();
  // f is the vertical edge's share of half the perimeter. With w 30 and h 10 it is 0.25: u 0.125
  // gives s 1, the first corner, and u 0.25 gives x = cx - 5 on the edge at cy + h / 2. The second
  // half of u mirrors this on the other two edges.
  const float f = h / (w + h);
  Vector4 p(0.0f, 0.0f, k.centre.z, 1.0f);
  if (u < 0.5f) {
    const float s = 2.0f * u / f;
    if (s < 1.0f || !(f < 1.0f)) {  // no horizontal edge: stay on the vertical one
      p.x = cx - w / 2;
      p.y = cy - h / 2 + h * s;
    } else {
      p.x = cx - w / 2 + w * (2.0f * u - f) / (1.0f - f);
      p.y = cy + h / 2;
    }
  } else {
    const float v = (u - 0.5f) * 2.0f;
    const float s = v / f;
    if (s < 1.0f || !(f < 1.0f)) {
      p.x = cx + w / 2;
      p.y = cy + h / 2 - h * s;
    } else {
      p.x = cx + w / 2 - w * (v - f) / (1.0f - f);
      p.y = cy - h / 2;
    }
  }
  return p;
}

void AppendEmitterHistory(EmitterHistory* ring, const Vector4& position) {
  if (ring->entries == nullptr || ring->size == 0) return;
  ring->newest = ring->write;
  ring->entries[ring->write] = position;
  ring->write = (ring->write + 1) % ring->size;
}

}  // namespace qel
