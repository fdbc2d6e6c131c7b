#include "framework/widget/event/function_holders.h"

#include "framework/widget/widget_result.h"

namespace qel::widget {

int32_t SimpleFunctionCallback::Invoke(uintptr_t argument) {
  if (userWord == 0) return kWidgetRefused;
  if (function != nullptr) (void)function(this, userWord, 0, 0, 0);
  state[0] = state[1] = 0;
  stateFlags &= static_cast<uint8_t>(~(kLayoutTransitionStarted | kLayoutTransitionEnded));
  return kWidgetOk;
}

int32_t SimpleFunctionCallback2::Invoke(uintptr_t argument) {
  if (userWord == 0) return kWidgetRefused;
  if (function != nullptr) (void)function(this, userWord, 0, 0, 0);
  state[0] = state[1] = 0;
  return kWidgetOk;
}

int32_t FunctionCallback::Invoke(int32_t id, EventHandler* handler, WidgetEvent* event,
                                 uintptr_t* w0, uintptr_t* w1, uintptr_t* w2, uintptr_t* w3) {
  if (userWord == 0 || function == nullptr) return kWidgetOk;
  uintptr_t c0 = w0 != nullptr ? *w0 : 0;
  uintptr_t c1 = w1 != nullptr ? *w1 : 0;
  uintptr_t c2 = w2 != nullptr ? *w2 : 0;
  uintptr_t c3 = w3 != nullptr ? *w3 : 0;
  return function(this, userWord, 0, id, handler, event, &c0, &c1, &c2, &c3);
}

}  // namespace qel::widget
