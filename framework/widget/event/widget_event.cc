#include "framework/widget/event/widget_event.h"

namespace qel::widget {

WidgetEvent::WidgetEvent(uint32_t code, uint32_t flags_a, uint32_t flags_b, uint32_t data_word,
                         uint32_t p0, uint32_t p1, uint32_t p2, uint32_t p3)
    : kind((code & kEventCodeMask) | ((flags_a | flags_b) & 0xFFFF0000u)),
      data(data_word),
      param{p0, p1, p2, p3} {}

WidgetEvent WidgetEvent::From(uint32_t code, WidgetBase* to, uint32_t flags, uint32_t data_word,
                              uint32_t p0, uint32_t p1, uint32_t p2, uint32_t p3) {
  WidgetEvent event;
  event.kind = (code & kEventCodeMask) | flags | kEventRouteDispatch;
  event.data = data_word;
  event.param[0] = p0;
  event.param[1] = p1;
  event.param[2] = p2;
  event.param[3] = p3;
  event.target = to;
  return event;
}

}  // namespace qel::widget
