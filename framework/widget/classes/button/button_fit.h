// What the self-sizing buttons share: the box their parts span, the size a
// box asks of the button on its fitting axes, and the size the button then
// takes. An axis fits its content when its adjust mode is 2 or 3; a box
// asks for its extent plus twice its centre's distance from the button's
// centre (x and y), so that content off centre stays inside a button that
// stays where it is.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "framework/runtime/maths/vector4.h"
#include "framework/widget/classes/button/button_layout_block.h"
#include "framework/widget/widget_forward.h"

namespace qel::widget {

struct ButtonContentBox {
  // No content: the corners lie so far apart the wrong way that the box
  // asks for nothing.
  static ButtonContentBox Empty();
  // A box that already holds the button's centre.
  static ButtonContentBox AtOrigin();

  // position -/+ size / 2 on x, y and z.
  void Add(const Vector4& position, const Vector4& size);
  // Both corners of a box, on x, y and z.
  void AddCorners(const Vector4& low, const Vector4& high);
  // Left and bottom downwards, right and top upwards.
  void Widen(const ButtonMargins& margins);

  Vector4 minimum;
  Vector4 maximum;
};

// The widget's size with each fitting axis replaced by what the box asks.
Vector4 ButtonContentSize(WidgetBase* widget, const ButtonContentBox& box);

// Per axis x, y, z the largest of the contents' sizes and, where the adjust
// mode is not 0, the layout block's minimum; the fourth component is the
// largest of 0 and the contents'. A size that differs from the widget's is
// applied as an adjusted size, at once.
void FitButtonToContents(WidgetBase* widget, std::initializer_list<Vector4> contents);

}  // namespace qel::widget
