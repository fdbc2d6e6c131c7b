// WidgetBase: the event-handling operations that the focus and input
// routing give a widget of its own (pad moves, panel enables, deferred
// callbacks, the focus itself).
//
// FIXME: until that routing is built each of them keeps the handler's own
// behaviour, SetFocus takes no focus and the focus scorer scores nothing.
#include "framework/widget/base/widget_base.h"
#include "framework/widget/event/widget_event.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {

int32_t WidgetBase::OnPad(WidgetEvent* event) { return EventHandler::OnPad(event); }

int32_t WidgetBase::OnPanelTouch(WidgetEvent* event) { return EventHandler::OnPanelTouch(event); }

int32_t WidgetBase::OnGesture(WidgetEvent* event) { return EventHandler::OnGesture(event); }

int32_t WidgetBase::OnPadDirection(WidgetEvent* event) {
  return EventHandler::OnPadDirection(event);
}

void WidgetBase::SetFocusable(uint8_t on) { EventHandler::SetFocusable(on); }

void WidgetBase::SetRearTouchEnabled(uint8_t on) { EventHandler::SetRearTouchEnabled(on); }

uint8_t WidgetBase::IsRearTouchEnabled() { return EventHandler::IsRearTouchEnabled(); }

void WidgetBase::SetFrontTouchEnabled(uint8_t on) { EventHandler::SetFrontTouchEnabled(on); }

uint8_t WidgetBase::IsFrontTouchEnabled() { return EventHandler::IsFrontTouchEnabled(); }

int32_t WidgetBase::FireCallback(int32_t id, WidgetEvent* event) {
  return EventHandler::FireCallback(id, event);
}

int32_t WidgetBase::SetFocus(WidgetBase* widget, int32_t slot, int32_t flags) {
  return kWidgetRefused;
}

int32_t WidgetBase::ScoreFocusCandidate(FunctionCallback* holder, uintptr_t user_word, uintptr_t,
                                        int32_t id, EventHandler* handler, WidgetEvent* event,
                                        uintptr_t* w0, uintptr_t* w1, uintptr_t* w2,
                                        uintptr_t* w3) {
  return 0;
}

// Slot 73: an unconsumed event climbs from the widget to its screen.
int32_t WidgetBase::HandleEventAndBubble(WidgetEvent* event) {
  if (event == nullptr) return kWidgetRefused;
  const int32_t result = HandleEvent(event);
  if (event->IsConsumed()) return result;
  event->SetPhase(2);
  if (parent_ != nullptr && !IsScreen()) (void)parent_->HandleEventAndBubble(event);
  return result;
}

int32_t WidgetBase::DispatchTouchEvent(WidgetEvent* event) {
  if (event == nullptr) return kWidgetRefused;
  (void)HandleEvent(event);
  return kWidgetOk;
}

int32_t WidgetBase::DispatchEvent(WidgetEvent* event) {
  if (event == nullptr) return kWidgetRefused;
  return HandleEvent(event);
}

}  // namespace qel::widget
