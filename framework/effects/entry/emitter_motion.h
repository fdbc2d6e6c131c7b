// The motion program of the second particle pattern's emitter: a queue of
// commands that walk the emitter around a rectangle, hold it, or move it
// along a keyframe path, each for as long as its own timer runs. With the
// queue empty an idle timer of 5000 ms runs down. Timers advance with the
// frame step, so all of it runs on the virtual clock under test.
//
// Nothing in the system adds commands; the queue is there for a setting or
// a test. Main-loop thread only.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "framework/runtime/maths/vector4.h"
#include "framework/runtime/memory/shared_ref.h"
#include "framework/runtime/timer/timer.h"

namespace qel {

struct EmitterPathKey {
  Vector4 position;
  float duration = 0.0f;
  float start = 0.0f;
};

struct EmitterPath {
  std::vector<EmitterPathKey> keys;
  bool loop = false;
};

struct EmitterMotion {
  static constexpr uint32_t kRectangle = 0;
  static constexpr uint32_t kHold = 1;
  static constexpr uint32_t kPath = 2;

  uint32_t kind = kHold;
  Vector4 centre;
  // x and y: the rectangle's width and height (kind 0); the position while
  // the path has no keys (kind 2).
  Vector4 extent;
  std::unique_ptr<Timer> timer;
  float path_time = 0.0f;
  SharedRef<EmitterPath> path;
};

class EmitterMotionQueue {
 public:
  static constexpr float kIdleMs = 5000.0f;
  static constexpr float kPathStep = 1.0f / 20.0f;

  EmitterMotionQueue();

  // Appends a command; a command without a timer gets an instant one.
  void Add(EmitterMotion motion);
  int32_t Count() const { return static_cast<int32_t>(commands_.size()); }
  Timer& IdleTimer() { return idle_; }

  // One step: moves `position` by the first command (or only clears its w
  // while the queue is empty). 0 once the queue is empty and the idle timer
  // has run down, else 1.
  int32_t Step(Vector4* position);

 private:
  static Vector4 PathPosition(EmitterMotion* motion);
  static Vector4 RectanglePosition(const EmitterMotion& motion);

  std::list<EmitterMotion> commands_;
  Timer idle_;
};

// The second pattern's emitter history: a ring of positions, the index of
// the newest and the next write index.
struct EmitterHistory {
  Vector4* entries = nullptr;
  uint32_t size = 0;
  uint32_t newest = 0;
  uint32_t write = 0;
};
// The newest index takes the write index, the write index advances modulo
// the size, the position lands at the old write index. A ring of size 0
// (or without entries) takes nothing.
void AppendEmitterHistory(EmitterHistory* ring, const Vector4& position);

}  // namespace qel
