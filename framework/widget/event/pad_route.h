// RoutePad: what a pad event raises on a handler (slot 5): a press (0x11)
// raises 0x10001 and a release (0x12) 0x10002; a press still unconsumed
// then goes to the direction step (slot 12). `raise`(id, event) and
// `direction`(event) are the handler's FireCallback and OnPadDirection, so
// that a caller that knows the handler's class can call them directly.
#pragma once

#include <cstdint>

#include "framework/widget/event/widget_event.h"

namespace qel::widget {

template <class Raise, class Direction>
void RoutePad(WidgetEvent* event, Raise&& raise, Direction&& direction) {
  const uint32_t code = event->Code();
  if (code == 0x11) raise(0x10001, event);
  if (code == 0x12) raise(0x10002, event);
  if (!event->IsConsumed() && code == 0x11) direction(event);
}

}  // namespace qel::widget
