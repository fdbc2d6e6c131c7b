// TimedCallbackTimer: the timer entry of a delayed callback id. When its
// timer ends it posts a custom event (0x4000) that raises the id on the
// handler once the environment dispatches it.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/timer/timer_listener.h"
#include "framework/widget/widget_forward.h"

namespace qel::widget {

class TimedCallbackTimer : public TimerListener, public GlobalHeapObject {
 public:
  TimedCallbackTimer(std::unique_ptr<Timer> timer, int32_t id)
      : TimerListener(std::move(timer)), callbackId(id) {}

  // Update words: a = the handler's event queue (or 0), b = the handler.
  void OnEnd(uintptr_t a, uintptr_t b) override {
    Fire(reinterpret_cast<WidgetEventQueue*>(a), reinterpret_cast<EventHandler*>(b));
  }
  // Posts WidgetEventFrom(0x4000, handler, phase 1) carrying the id in its
  // first parameter word; nothing without a queue.
  void Fire(WidgetEventQueue* queue, EventHandler* handler);

  int32_t callbackId;
};

}  // namespace qel::widget
