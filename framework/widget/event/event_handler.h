// EventHandler: the base of every widget. It turns a WidgetEvent into a call
// of one virtual operation chosen by the event's category, and each of those
// turns the event's sub-code into a numeric callback id. Code that reacts to
// a widget's events registers callbacks under ids; firing an id calls every
// callback of its list in order. A callback can also be raised after a
// delay, once (id bit 24) or repeatedly (id bit 25), through a timer whose
// expiry posts a custom event (0x4000) to the handler's event queue.
//
// Callback ids: bits 0-23 name the callback; bit 24 one-shot timed, bit 25
// repeating timed, bit 29 raise at once (WidgetBase defers the others).
//
// While deleteCountdown is above 0 (the widget waits to be freed) the
// handler refuses registration, removal and firing, except that events of
// sub-code 0x1002 (destroyed) still raise their callbacks.
//
// Everything here runs on the main-loop thread; callbacks may re-enter the
// handler (add, remove or fire callbacks of the list being walked).
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "framework/runtime/heap/global_heap.h"
#include "framework/widget/event/callback_list.h"
#include "framework/widget/event/timed_callback_timer.h"
#include "framework/widget/widget_forward.h"

namespace qel::widget {

inline constexpr int32_t kCallbackOneShot = 1 << 24;
inline constexpr int32_t kCallbackRepeating = 1 << 25;
inline constexpr int32_t kCallbackImmediate = 1 << 29;

// The categories a plain widget accepts: gestures, state and custom events.
inline constexpr uint32_t kWidgetAcceptedMask = 0x5080;

// The callback id of gesture code g (0..255); 0 for gesture code 1, which
// raises nothing.
int32_t GestureCallbackId(uint32_t gesture);

class EventHandler : public GlobalHeapObject {
 public:
  explicit EventHandler(uint32_t accepted_mask);
  // Deletes every callback list (with its owned callbacks), then every timed
  // callback with its timer.
  virtual ~EventHandler();
  EventHandler(const EventHandler&) = delete;
  EventHandler& operator=(const EventHandler&) = delete;

  // Slot 2. -1 for no event or a code that is not exactly one accepted
  // category; 0 at once for a consumed event; else the category's slot.
  virtual int32_t HandleEvent(WidgetEvent* event);
  virtual int32_t OnTouchDirect(WidgetEvent* event);       // 3: touch, phase 1
  virtual int32_t OnPanelTouchDirect(WidgetEvent* event);  // 4: panel touch, phase 1
  virtual int32_t OnPad(WidgetEvent* event);               // 5
  virtual int32_t OnCategory200(WidgetEvent* event);       // 6
  virtual int32_t OnCategory100(WidgetEvent* event);       // 7: remote buttons
  virtual int32_t OnTouch(WidgetEvent* event);             // 8: touch, other phases
  virtual int32_t OnPanelTouch(WidgetEvent* event);        // 9
  virtual int32_t OnGesture(WidgetEvent* event);           // 10
  virtual int32_t OnFocus(WidgetEvent* event);             // 11
  virtual int32_t OnPadDirection(WidgetEvent* event);      // 12: unconsumed pad press
  virtual int32_t OnCapture(WidgetEvent* event);           // 13
  virtual int32_t OnState(WidgetEvent* event);             // 14
  virtual int32_t OnNotify(WidgetEvent* event);            // 15
  virtual int32_t OnCategory2000(WidgetEvent* event);      // 16: display mode
  virtual int32_t OnCustom(WidgetEvent* event);            // 17
  virtual void SetFocusable(uint8_t on);                   // 18: accepted-mask bit 0x400
  virtual void SetRearTouchEnabled(uint8_t on);            // 19: nothing here
  virtual uint8_t IsRearTouchEnabled();                    // 20: 0 here
  virtual void SetFrontTouchEnabled(uint8_t on);           // 21: nothing here
  virtual uint8_t IsFrontTouchEnabled();                   // 22: 1 here
  // Slot 23: raises id with the event. -1 while the countdown runs (unless
  // the event is 0x1002). An id without a list leaves the event alone; a
  // list marks the event consumed unless keep or phase 1 is set, and a list
  // left empty is dropped. 0.
  virtual int32_t FireCallback(int32_t id, WidgetEvent* event);

  // With replace the id's callbacks are removed first and the new one goes
  // to the front. A duplicate is not added and still answers 0. While the
  // countdown runs: -1, and an owned callback is deleted.
  [[nodiscard]] int32_t AddCallback(int32_t id, EventCallback* callback, uint8_t replace);
  // The same for a callback just made: one that found no room answers
  // kWidgetNoMemory.
  [[nodiscard]] int32_t AddCallback(int32_t id, GlobalPtr<EventCallback> callback, uint8_t replace);
  // A null callback removes all callbacks of the id (the list stays).
  [[nodiscard]] int32_t RemoveCallback(int32_t id, EventCallback* callback);
  // Removes the first callback whose function is `function`; null: all.
  [[nodiscard]] int32_t RemoveCallbackByFunction(int32_t id, EventFunction function);
  // id must carry bit 24 or 25: the callback becomes the only one of the id
  // and a timer of delay_ms (whole frames) raises it through the queue. A
  // timer that finds no room: kWidgetNoMemory, and the callback is taken
  // back (deleted when owned).
  [[nodiscard]] int32_t AddTimedCallback(int32_t id, EventCallback* callback, float delay_ms);
  [[nodiscard]] int32_t RemoveTimedCallback(int32_t id);
  // Once per frame: advances every running timed callback (a finished one
  // posts its event), rewinds repeating ones, drops finished one-shots.
  void UpdateTimers();

  CallbackList* FindCallbackList(int32_t id) {
    // Most handlers a bubbling event passes hold no callbacks at all.
    return callback_lists_.empty() ? nullptr : FindListedCallbacks(id);
  }
  // The widget this handler is, or null for a bare handler (what an event
  // that names the handler carries as its target).
  virtual WidgetBase* AsWidget() { return nullptr; }

  uint32_t accepted_mask_;
  WidgetEventQueue* event_queue_ = nullptr;
  std::map<int32_t, std::unique_ptr<CallbackList>> callback_lists_;
  // The timed callbacks and the countdown come last: the widget tree's
  // frame walk reads them of every widget together with the widget's first
  // fields, which follow.
  std::map<int32_t, std::unique_ptr<TimedCallbackTimer>> timed_callbacks_;
  // 0 alive; -1 while Destroy tears the widget down; then the frames left
  // before the widget is freed.
  int32_t delete_countdown_ = 0;

 private:
  CallbackList* FindListedCallbacks(int32_t id);
  int32_t TouchBody(WidgetEvent* event, bool direct);
  int32_t PanelTouchBody(WidgetEvent* event, bool direct);
};

}  // namespace qel::widget
