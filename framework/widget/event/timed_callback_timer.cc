#include "framework/widget/event/timed_callback_timer.h"

#include "framework/widget/event/event_handler.h"
#include "framework/widget/event/widget_event_queue.h"

namespace qel::widget {

void TimedCallbackTimer::Fire(WidgetEventQueue* queue, EventHandler* handler) {
  if (queue == nullptr) return;
  WidgetEvent event =
      WidgetEvent::From(kEventCustom, handler != nullptr ? handler->AsWidget() : nullptr,
                        kEventPhaseDirect, 0, 0, 0, 0, 0);
  event.param[0] = static_cast<uint32_t>(callbackId);
  (void)queue->Post(event);
}

}  // namespace qel::widget
