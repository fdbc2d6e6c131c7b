// The layout pass: the global word that is 1 while a widget's layouter
// function runs, and the two runners the widget update calls its layouters
// through. Animations made during a layouter's run are not "explicit" (their
// first step requests no further layout).
#pragma once

#include <cstdint>

#include "framework/runtime/heap/global_heap.h"
#include "framework/widget/widget_forward.h"

namespace qel::widget {

class LayoutPassFlag {
 public:
  static void Clear();
  static void Set();
  static uint8_t IsSet();
};

// An object a widget class installs to lay out or resize its widget. Bit 0
// of `state` is its pending flag; Invoke is its run.
class LayouterObject : public GlobalHeapObject {
 public:
  virtual ~LayouterObject() = default;
  virtual int32_t Invoke() = 0;
  uint32_t state = 0;
};

// Sets the flag, invokes the holder with argument 1, clears the flag.
void RunLayouterFunction(SimpleFunctionCallback* holder);
// Invokes the object inside a redraw-suppression bracket of the draw
// objects, so that what it moves is redrawn once.
void RunLayouterObject(LayouterObject* object);

}  // namespace qel::widget
