// Small holders of a function and a user word, called through Invoke. They
// are not EventCallbacks and never sit in a CallbackList: a widget keeps its
// layouter function and its focus scorer in them.
#pragma once

#include <cstdint>

#include "framework/runtime/heap/global_heap.h"
#include "framework/widget/widget_forward.h"

namespace qel::widget {

// Bit 0 of the first state byte of a layouter holder: a new layout is wanted.
inline constexpr uint8_t kLayoutPending = 0x01;
// State flags of a layouter holder: an orientation transition started /
// ended since the layouter last ran.
inline constexpr uint8_t kLayoutTransitionStarted = 0x01;
inline constexpr uint8_t kLayoutTransitionEnded = 0x02;

class SimpleFunctionCallback : public GlobalHeapObject {
 public:
  using Function = int32_t (*)(SimpleFunctionCallback* holder, uintptr_t user_word, uintptr_t,
                               uintptr_t, uintptr_t);
  SimpleFunctionCallback(Function function_value, uintptr_t user_word_value)
      : userWord(user_word_value), function(function_value) {}
  virtual ~SimpleFunctionCallback() = default;

  // -1 without a user word; else calls the function (when set), clears both
  // state bytes and state flag bits 0 and 1, and answers 0.
  virtual int32_t Invoke(uintptr_t argument);

  uintptr_t userWord;
  Function function;
  uint8_t state[2] = {0, 0};
  uint8_t stateFlags = 0;
};

class SimpleFunctionCallback2 : public GlobalHeapObject {
 public:
  using Function = int32_t (*)(SimpleFunctionCallback2* holder, uintptr_t user_word, uintptr_t,
                               uintptr_t, uintptr_t);
  SimpleFunctionCallback2(Function function_value, uintptr_t user_word_value)
      : userWord(user_word_value), function(function_value) {}
  virtual ~SimpleFunctionCallback2() = default;

  // As SimpleFunctionCallback, clearing both 16-bit state fields.
  virtual int32_t Invoke(uintptr_t argument);

  uintptr_t userWord;
  Function function;
  uint16_t state[2] = {0, 0};
};

class FunctionCallback : public GlobalHeapObject {
 public:
  using Function = int32_t (*)(FunctionCallback* holder, uintptr_t user_word, uintptr_t, int32_t id,
                               EventHandler* handler, WidgetEvent* event, uintptr_t* w0,
                               uintptr_t* w1, uintptr_t* w2, uintptr_t* w3);
  FunctionCallback(Function function_value, uintptr_t user_word_value)
      : userWord(user_word_value), function(function_value) {}
  virtual ~FunctionCallback() = default;

  // 0 without a user word or function. Otherwise the function receives
  // copies of the four words (written changes are not handed back) and its
  // result is answered.
  virtual int32_t Invoke(int32_t id, EventHandler* handler, WidgetEvent* event, uintptr_t* w0,
                         uintptr_t* w1, uintptr_t* w2, uintptr_t* w3);

  uintptr_t userWord;
  Function function;
};

}  // namespace qel::widget
