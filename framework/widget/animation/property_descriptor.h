// PropertyDescriptor: how an animation reads and writes the property of its
// key on its widget. Vector properties use the vector pair, scalar ones the
// scalar pair.
#pragma once

#include <cstdint>

#include "framework/runtime/maths/vector4.h"
#include "framework/widget/widget_forward.h"

namespace qel::widget {

struct PropertyDescriptor {
  uint32_t key;
  void (*setVector)(WidgetAnimation* animation, const Vector4& value);
  Vector4 (*getVector)(WidgetAnimation* animation);
  void (*setScalar)(WidgetAnimation* animation, float value);
  float (*getScalar)(WidgetAnimation* animation);
  // The Euler record whose animation starts from the nearest equivalent
  // angles.
  bool shortestPath;

  // The core record of a property key (the plain Euler one for 0x10006);
  // null for keys without one.
  static const PropertyDescriptor* ForKey(uint32_t key);
  static const PropertyDescriptor* ShortestEuler();
};

// The change word a transform setter receives from an animation step: 0x01
// in bits 8-15 on the timer's first frame, 0x02 later, and the property's
// change bit in bits 0-7 when the animation is explicit.
uint32_t AnimationChangeWord(const WidgetAnimation* animation, uint32_t change_bit);

}  // namespace qel::widget
