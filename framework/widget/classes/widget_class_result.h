// Result codes of the widget classes. Beside these the classes answer the
// widget core's codes (kWidgetOk, kWidgetRefused, and kWidgetCallbackRemoved,
// 0x80AF4101, for a widget without a draw object under the asked slot id).
#pragma once

#include <cstdint>

namespace qel::widget {

#define QEL_WIDGET_CLASS_RESULTS(X)                                           \
  /* A creator of the class map made nothing (its allocation failed). */     \
  X(kWidgetClassNoMemory, 0x80AF0022)                                         \
  /* An argument outside its range. */                                       \
  X(kWidgetClassOutOfRange, 0x80AF008E)                                       \
  /* A value set by the program while the user drags it. */                  \
  X(kWidgetClassUserDragging, 0x80AF0021)

#define X(name, value) inline constexpr int32_t name = static_cast<int32_t>(value);
QEL_WIDGET_CLASS_RESULTS(X)
#undef X

// The constant's name ("kWidgetClassNoMemory"), or "unknown".
const char* WidgetClassResultName(int32_t code);

}  // namespace qel::widget
