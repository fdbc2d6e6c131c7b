#include "framework/widget/event/event_callback.h"

#include "framework/widget/widget_result.h"

namespace qel::widget {

int32_t EventFunctionCallback::Invoke(int32_t id, EventHandler* handler, WidgetEvent* event) {
  if (IsRemoved()) return kWidgetCallbackRemoved;
  if (function == nullptr) return kWidgetOk;
  function(id, handler, event, userWord);
  return kWidgetOk;
}

}  // namespace qel::widget
