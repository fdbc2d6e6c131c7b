// What the scroll view's helper objects (its deferred layout calls and its
// content-stretch notifier) need of the scroll view: its two layout
// operations and its current content stretch, and the place where its
// content container keeps that stretch. The scroll view implements it.
#pragma once

#include <cstdint>

#include "framework/runtime/maths/vector4.h"

namespace qel::widget {

// The content offset and scale that the content container (the
// "scroll_view_parent" widget) applies, and whether they are the identity.
struct ContentStretch {
  Vector4 offset{0.0f, 0.0f, 0.0f, 0.0f};
  Vector4 scale{1.0f, 1.0f, 1.0f, 1.0f};
  bool identity = true;

  // Stores both and notes whether the offset is 0 and the scale 1 in every
  // component.
  void Set(const Vector4& new_offset, const Vector4& new_scale);
};

class ScrollViewSlots {
 public:
  virtual ~ScrollViewSlots() = default;
  // The content layout (slot 85) and the layout with the bars (slot 86);
  // `full` asks for a full relayout.
  virtual int32_t UpdateLayout(bool full) = 0;
  virtual int32_t UpdateLayoutAndBars(bool full) = 0;
  // The current content offset and scale.
  virtual void GetContentStretch(Vector4* offset, Vector4* scale) = 0;
  // Where the content container keeps its stretch; null before it exists.
  virtual ContentStretch* GetContentStretchTarget() = 0;
};

}  // namespace qel::widget
