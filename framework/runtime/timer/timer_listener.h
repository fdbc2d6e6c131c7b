// TimerListener: owns one timer and is called back as it advances and when
// it ends. Subclasses override the hooks; the timer list (timer_list.h)
// drives the listeners registered with it once per main-loop pass.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/runtime/timer/timer.h"

namespace qel {

class TimerListener {
 public:
  TimerListener() = default;
  explicit TimerListener(std::unique_ptr<Timer> timer) : timer_(std::move(timer)) {}
  virtual ~TimerListener() = default;
  TimerListener(const TimerListener&) = delete;
  TimerListener& operator=(const TimerListener&) = delete;

  // Called after every evaluation of the timer with the words of the
  // listener's registration.
  virtual void OnUpdate(uintptr_t a, uintptr_t b) {}
  // Called after the evaluation while the timer is held, or ended without a
  // restart to come; so on every update until the listener is removed or
  // rewound. The hook may remove the listener from the list and delete it.
  virtual void OnEnd(uintptr_t a, uintptr_t b) {}

  // Evaluates the timer by its kind and calls the hooks; answers the
  // progress, 0 without a timer.
  float Update(uintptr_t a, uintptr_t b);
  // Timer::Reset, and the curve timers' second and third values follow the
  // (now zero) value. Nothing without a timer.
  void Rewind();
  // The name the widget layer uses: the timer goes back to idle, and the
  // next Update starts it again with its started bit.
  void Finish() { Rewind(); }

  Timer* timer() const { return timer_.get(); }
  // Takes ownership; the previous timer is deleted.
  void SetTimer(std::unique_ptr<Timer> timer) { timer_ = std::move(timer); }

 private:
  std::unique_ptr<Timer> timer_;
};

}  // namespace qel
