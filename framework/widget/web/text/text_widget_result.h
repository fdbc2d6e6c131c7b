// Result codes of the text widgets (Text, TextBox) and the edit services
// they drive. Beside these they pass the text object's own negative codes
// through unchanged.
#pragma once

#include <cstdint>

namespace qel::widget {

#define QEL_TEXT_WIDGET_RESULTS(X)                                               \
  X(kTextWidgetOk, 0x0)                                                          \
  /* An edit request in the wrong state: editing not allowed, already */        \
  /* running, not running, or no input session to run it. */                   \
  X(kTextWidgetWrongEditState, 0x80AF0004)                                       \
  /* Something to attach is there already (a second background plane), */      \
  /* or there is nothing to detach. */                                          \
  X(kTextWidgetAlreadyThere, 0x80AF0020)                                         \
  /* A touch handler with nothing to do: no environment, a touch held by */     \
  /* another widget, no pressed link, every selection switch off. */            \
  X(kTextWidgetNothingToDo, 0x80AF0021)                                          \
  /* The widget has no text object (its construction failed), or an */         \
  /* allocation failed. */                                                      \
  X(kTextWidgetNoObject, 0x80AF0022)                                             \
  /* An argument outside its range; nothing changes. */                         \
  X(kTextWidgetBadArgument, 0x80AF008E)                                          \
  /* A range beyond the text, or a null widget argument. */                     \
  X(kTextWidgetBadTarget, 0x80AF008F)

#define X(name, value) inline constexpr int32_t name = static_cast<int32_t>(value);
QEL_TEXT_WIDGET_RESULTS(X)
#undef X

// The constant's name ("kTextWidgetNoObject"), or "unknown".
const char* TextWidgetResultName(int32_t code);

}  // namespace qel::widget
