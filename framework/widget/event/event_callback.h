// The objects a handler keeps in its callback lists.
#pragma once

#include <cstdint>

#include "framework/runtime/heap/global_heap.h"
#include "framework/widget/widget_forward.h"

namespace qel::widget {

// Flags of EventCallback.
inline constexpr uint8_t kCallbackRemoved = 0x01;  // marked; the next sweep unlinks it
inline constexpr uint8_t kCallbackOwned = 0x02;    // the list deletes it when it lets go

// Called as function(callback id, handler, event, user word); the result of
// a callback is ignored by the handler.
using EventFunction = void (*)(int32_t id, EventHandler* handler, WidgetEvent* event,
                               uintptr_t user_word);

class EventCallback : public GlobalHeapObject {
 public:
  explicit EventCallback(uint8_t initial_flags = 0) : flags(initial_flags) {}
  virtual ~EventCallback() = default;
  EventCallback(const EventCallback&) = delete;
  EventCallback& operator=(const EventCallback&) = delete;

  virtual int32_t Invoke(int32_t id, EventHandler* handler, WidgetEvent* event) = 0;
  // The stored function; none in the interface.
  virtual EventFunction GetFunction() const { return nullptr; }

  bool IsOwned() const { return (flags & kCallbackOwned) != 0; }
  bool IsRemoved() const { return (flags & kCallbackRemoved) != 0; }

  uint8_t flags;
};

// The usual callback: a function and the word handed to it.
class EventFunctionCallback : public EventCallback {
 public:
  EventFunctionCallback(EventFunction function_value, uintptr_t user_word_value,
                        uint8_t initial_flags = 0)
      : EventCallback(initial_flags), userWord(user_word_value), function(function_value) {}

  // A callback marked for removal answers kWidgetCallbackRemoved without
  // calling; one without a function answers 0.
  int32_t Invoke(int32_t id, EventHandler* handler, WidgetEvent* event) override;
  EventFunction GetFunction() const override { return function; }

  uintptr_t userWord;
  EventFunction function;
};

}  // namespace qel::widget
