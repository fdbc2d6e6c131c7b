#include "framework/widget/event/event_handler.h"

#include "framework/runtime/timer/timer.h"
#include "framework/widget/base/widget_base.h"
#include "framework/widget/base/widget_globals.h"
#include "framework/widget/event/pad_route.h"
#include "framework/widget/event/widget_event.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {
namespace {

// A timed callback's timer: linear, one run.
std::unique_ptr<Timer> MakeDelayTimer(float delay_ms) { return NewWidgetTimer(delay_ms); }

void DeleteIfOwned(EventCallback* callback) {
  if (callback != nullptr && callback->IsOwned()) delete callback;
}

}  // namespace

int32_t GestureCallbackId(uint32_t gesture) {
  static constexpr int32_t kFirst[26] = {
      0x20004, 0,       0x20005, 0x20006, 0x20001, 0x20002, 0x20003, 0x20007, 0x20008,
      0x20009, 0x2000A, 0x2000B, 0x2000C, 0x2000D, 0x2000E, 0x2000F, 0x20013, 0x20010,
      0x20011, 0x20014, 0x20015, 0x20016, 0x2001A, 0x20017, 0x20018, 0x2001D};
  gesture &= 0xFF;
  if (gesture < 26) return kFirst[gesture];
  return 0x20100 + static_cast<int32_t>(gesture - 26);
}

EventHandler::EventHandler(uint32_t accepted_mask) : accepted_mask_(accepted_mask) {}

EventHandler::~EventHandler() {
  callback_lists_.clear();
  timed_callbacks_.clear();
}

int32_t EventHandler::HandleEvent(WidgetEvent* event) {
  if (event == nullptr) return kWidgetRefused;
  if (event->IsConsumed()) return kWidgetOk;
  const uint32_t category = event->Code() & accepted_mask_;
  const bool direct = (event->kind & kEventPhaseDirect) != 0;
  switch (category) {
    case kEventPad:
      return OnPad(event);
    case kEventTouch:
      return direct ? OnTouchDirect(event) : OnTouch(event);
    case kEventPanelTouch:
      return direct ? OnPanelTouchDirect(event) : OnPanelTouch(event);
    case kEventGesture:
      return OnGesture(event);
    case kEventRemote:
      return OnCategory100(event);
    case kEventCategory200:
      return OnCategory200(event);
    case kEventFocus:
      return OnFocus(event);
    case kEventCapture:
      return OnCapture(event);
    case kEventState:
      return OnState(event);
    case kEventDisplayMode:
      return OnCategory2000(event);
    case kEventCustom:
      return OnCustom(event);
    case kEventNotify:
      return OnNotify(event);
    default:
      return kWidgetRefused;
  }
}

int32_t EventHandler::TouchBody(WidgetEvent* event, bool direct) {
  int32_t id = 0;
  switch (event->Code()) {
    case 0x21:
      id = 0x10004;
      break;
    case 0x22:
      id = 0x10005;
      break;
    case 0x23:
      id = 0x10006;
      break;
    case 0x24:
      id = 0x10009;
      break;
    case 0x25:
      id = 0x10007;
      break;
    case 0x26:
      id = 0x10008;
      break;
    case 0x28:
      id = 0x1000A;
      break;
    default:
      return kWidgetOk;
  }
  (void)FireCallback(direct ? id + 0x1000 : id, event);
  return kWidgetOk;
}

int32_t EventHandler::OnTouchDirect(WidgetEvent* event) {
  event->SetPhase(1);
  return TouchBody(event, true);
}

int32_t EventHandler::OnTouch(WidgetEvent* event) { return TouchBody(event, false); }

int32_t EventHandler::PanelTouchBody(WidgetEvent* event, bool direct) {
  if ((event->kind & kEventPanelGateOff) == 0) {
    const uint32_t panel = (event->data >> 20) & 0xF;
    if (panel == 0 && IsFrontTouchEnabled() == 0) return kWidgetOk;
    if (panel == 1 && IsRearTouchEnabled() == 0) return kWidgetOk;
  }
  int32_t id = 0;
  switch (event->Code()) {
    case 0x41:
      id = 0x1000B;
      break;
    case 0x42:
      id = 0x1000C;
      break;
    case 0x43:
      id = 0x1000D;
      break;
    case 0x44:
      id = 0x1000E;
      break;
    case 0x45:
      id = 0x1000F;
      break;
    case 0x47:
      id = 0x10010;
      break;
    default:
      return kWidgetOk;
  }
  (void)FireCallback(direct ? id + 0x1000 : id, event);
  return kWidgetOk;
}

int32_t EventHandler::OnPanelTouchDirect(WidgetEvent* event) {
  event->SetPhase(1);
  return PanelTouchBody(event, true);
}

int32_t EventHandler::OnPanelTouch(WidgetEvent* event) { return PanelTouchBody(event, false); }

int32_t EventHandler::OnPad(WidgetEvent* event) {
  RoutePad(
      event, [this](int32_t id, WidgetEvent* e) { (void)FireCallback(id, e); },
      [this](WidgetEvent* e) { (void)OnPadDirection(e); });
  return kWidgetOk;
}

int32_t EventHandler::OnPadDirection(WidgetEvent* event) {
  static constexpr int32_t kDirections[5] = {0, 0x40003, 0x40004, 0x40005, 0x40006};
  const uint32_t button = event->data & 0xFF;
  if (button >= 1 && button <= 4) (void)FireCallback(kDirections[button], event);
  event->MarkConsumed();
  return kWidgetOk;
}

int32_t EventHandler::OnCategory200(WidgetEvent* event) {
  if (event->Code() == 0x201) (void)FireCallback(0x10011, event);
  if (event->Code() == 0x202) (void)FireCallback(0x10012, event);
  return kWidgetOk;
}

int32_t EventHandler::OnCategory100(WidgetEvent* event) {
  (void)FireCallback(0x10013, event);
  return kWidgetOk;
}

int32_t EventHandler::OnGesture(WidgetEvent* event) {
  const int32_t id = GestureCallbackId((event->data >> 8) & 0xFF);
  if (id != 0) (void)FireCallback(id, event);
  return kWidgetOk;
}

int32_t EventHandler::OnFocus(WidgetEvent* event) {
  switch (event->Code()) {
    case 0x401:
      (void)FireCallback(0x40001, event);
      return kWidgetOk;
    case 0x402:
      (void)FireCallback(0x40002, event);
      return kWidgetOk;
    default:
      return kWidgetRefused;
  }
}

int32_t EventHandler::OnCapture(WidgetEvent* event) {
  switch (event->Code()) {
    case 0x801:
      (void)FireCallback(0x40007, event);
      return kWidgetOk;
    case 0x802:
      (void)FireCallback(0x40008, event);
      return kWidgetOk;
    default:
      return kWidgetRefused;
  }
}

int32_t EventHandler::OnState(WidgetEvent* event) {
  int32_t id = 0;
  switch (event->Code()) {
    case kStateEventInit:
      id = 0x80001;
      break;
    case kStateEventDestroyed:
      id = 0x80002;
      break;
    case kStateEventReady:
      id = 0x80004;
      break;
    case kStateEventPrepare:
      id = 0x80003;
      break;
    case kStateEventTextureApplied:
      id = 0x80005;
      break;
    case kStateEventTextureFailed:
      id = 0x80006;
      break;
    case kStateEventChildrenPrepared:
      id = 0x80007;
      break;
    case kStateEventTouchPressed:
      id = 0x2001B;
      break;
    case kStateEventTouchReleased:
      id = 0x2001C;
      break;
    default:
      return kWidgetOk;
  }
  (void)FireCallback(id, event);
  return kWidgetOk;
}

int32_t EventHandler::OnNotify(WidgetEvent* event) {
  (void)FireCallback(0x80008, event);
  return kWidgetOk;
}

int32_t EventHandler::OnCategory2000(WidgetEvent* event) {
  (void)FireCallback(0x100000, event);
  return kWidgetOk;
}

int32_t EventHandler::OnCustom(WidgetEvent* event) {
  (void)FireCallback(static_cast<int32_t>(event->param[0]), event);
  return kWidgetOk;
}

void EventHandler::SetFocusable(uint8_t on) {
  accepted_mask_ = on != 0 ? (accepted_mask_ | kEventFocus) : (accepted_mask_ & ~kEventFocus);
}

void EventHandler::SetRearTouchEnabled(uint8_t on) {}
uint8_t EventHandler::IsRearTouchEnabled() { return 0; }
void EventHandler::SetFrontTouchEnabled(uint8_t on) {}
uint8_t EventHandler::IsFrontTouchEnabled() { return 1; }

CallbackList* EventHandler::FindListedCallbacks(int32_t id) {
  const auto it = callback_lists_.find(id);
  return it == callback_lists_.end() ? nullptr : it->second.get();
}

int32_t EventHandler::FireCallback(int32_t id, WidgetEvent* event) {
  if (delete_countdown_ > 0 && (event == nullptr || event->Code() != kStateEventDestroyed)) {
    return kWidgetRefused;
  }
  CallbackList* list = FindCallbackList(id);
  if (list == nullptr) return kWidgetOk;
  list->InvokeAll(id, this, event);
  if (event != nullptr && (event->kind & (kEventKeep | kEventPhaseDirect)) == 0) {
    event->MarkConsumed();
  }
  // An outer firing of the same id still walks the list: it drops it.
  if (!list->in_use() && list->count() == 0) callback_lists_.erase(id);
  return kWidgetOk;
}

int32_t EventHandler::AddCallback(int32_t id, GlobalPtr<EventCallback> callback, uint8_t replace) {
  if (callback == nullptr) return kWidgetNoMemory;
  return AddCallback(id, callback.Detach(), replace);
}

int32_t EventHandler::AddCallback(int32_t id, EventCallback* callback, uint8_t replace) {
  if (delete_countdown_ > 0) {
    DeleteIfOwned(callback);
    return kWidgetRefused;
  }
  CallbackList* list = FindCallbackList(id);
  if (list != nullptr) {
    if (replace != 0) {
      (void)list->Clear();
      (void)list->Prepend(callback);
    } else {
      (void)list->Append(callback);
    }
    return kWidgetOk;
  }
  GlobalPtr<CallbackList> created = MakeGlobal<CallbackList>();
  if (created == nullptr) {
    DeleteIfOwned(callback);
    return kWidgetRefused;
  }
  (void)created->Append(callback);
  callback_lists_.emplace(id, created.Take());
  return kWidgetOk;
}

int32_t EventHandler::RemoveCallback(int32_t id, EventCallback* callback) {
  if (delete_countdown_ > 0) return kWidgetRefused;
  CallbackList* list = FindCallbackList(id);
  if (callback != nullptr) {
    if (list == nullptr) return kWidgetRefused;
    return list->Remove(callback) < 0 ? kWidgetRefused : kWidgetOk;
  }
  if (list != nullptr) (void)list->Clear();
  return kWidgetOk;
}

int32_t EventHandler::RemoveCallbackByFunction(int32_t id, EventFunction function) {
  if (delete_countdown_ > 0) return kWidgetRefused;
  if (function == nullptr) return RemoveCallback(id, nullptr);
  CallbackList* list = FindCallbackList(id);
  if (list == nullptr) return kWidgetRefused;
  EventCallback* match = list->FindByFunction(function);
  if (match == nullptr) return kWidgetRefused;
  return list->Remove(match) < 0 ? kWidgetRefused : kWidgetOk;
}

int32_t EventHandler::AddTimedCallback(int32_t id, EventCallback* callback, float delay_ms) {
  if (delete_countdown_ > 0) {
    DeleteIfOwned(callback);
    return kWidgetRefused;
  }
  if (AddCallback(id, callback, 1) < 0) return kWidgetRefused;
  timed_callbacks_.erase(id);
  GlobalPtr<TimedCallbackTimer> entry =
      MakeGlobal<TimedCallbackTimer>(MakeDelayTimer(delay_ms), id);
  if (entry == nullptr || entry->timer() == nullptr) {
    // Without its timer the callback would wait for ever: it is taken back
    // (and deleted when owned), and the caller told.
    (void)RemoveCallback(id, callback);
    return kWidgetNoMemory;
  }
  timed_callbacks_.emplace(id, entry.Take());
  // A widget's update advances the timers: the frame's walk must reach it.
  if (WidgetBase* widget = AsWidget(); widget != nullptr) widget->ClearWalkClean(kWalkUpdateClean);
  return kWidgetOk;
}

int32_t EventHandler::RemoveTimedCallback(int32_t id) {
  if (delete_countdown_ > 0) return kWidgetRefused;
  if (CallbackList* list = FindCallbackList(id); list != nullptr) (void)list->Clear();
  timed_callbacks_.erase(id);
  return kWidgetOk;
}

void EventHandler::UpdateTimers() {
  for (auto it = timed_callbacks_.begin(); it != timed_callbacks_.end();) {
    const int32_t id = it->first;
    TimedCallbackTimer* entry = it->second.get();
    Timer* timer = entry != nullptr ? entry->timer() : nullptr;
    if (timer == nullptr) {
      it = timed_callbacks_.erase(it);
      continue;
    }
    if (timer->IsRunning()) {
      (void)entry->Update(reinterpret_cast<uintptr_t>(event_queue_),
                          reinterpret_cast<uintptr_t>(this));
      if ((id & kCallbackRepeating) != 0 && !timer->IsRunning()) entry->Finish();
      ++it;
    } else if ((id & kCallbackOneShot) != 0) {
      it = timed_callbacks_.erase(it);
    } else {
      // Neither one-shot nor repeating: the entry rests, the walk goes on.
      ++it;
    }
  }
}

}  // namespace qel::widget
