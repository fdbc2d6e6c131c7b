// TextMenuInterface: what a text widget asks of its edit menu (the
// copy-and-paste balloon). Every text widget takes the one menu of the UI
// (GetCopyPasteMenu answers it as a TextMenuInterface*) when it is built
// and may find none; it then goes without.
//
// The widget calls, in this order over a selection: Open when a selection
// drag begins, FollowPoint on every step of the drag (the point in layout
// coordinates: from the top-left of the laid-out text, y downwards),
// ShowMenu when the touch that selected ends, and Close before its text is
// set or replaced, when it is destroyed and when editing ends. HideMenu is
// for the menu's other users. Main-loop thread only; the answers are the
// menu's and the text widgets ignore them.
#pragma once

#include <cstdint>

#include "framework/runtime/maths/vector2.h"
#include "framework/widget/widget_forward.h"

namespace qel::widget {

class Text;

class TextMenuInterface {
 public:
  virtual ~TextMenuInterface() = default;
  virtual int32_t Open(Text* widget) = 0;                              // 2
  virtual int32_t Close(Text* widget) = 0;                             // 3
  virtual int32_t FollowPoint(Text* widget, const Vector2& point) = 0;  // 4
  virtual int32_t ShowMenu(Text* widget) = 0;                          // 5
  virtual int32_t HideMenu(Text* widget) = 0;                          // 6
};

}  // namespace qel::widget
