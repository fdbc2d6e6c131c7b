// Result codes of the widget core.
//
// Widget operations answer 0 for success and -1 for a refusal (a widget
// being deleted, a missing argument, an index out of range); a few answer -2
// or -3 for further refusals, named where they are declared.
#pragma once

#include <cstdint>

namespace qel::widget {

#define QEL_WIDGET_RESULTS(X)                                               \
  X(kWidgetOk, 0x0)                                                         \
  X(kWidgetRefused, 0xFFFFFFFF)                                             \
  /* An animation queue that holds nothing was asked for its front. */      \
  X(kWidgetQueueEmpty, 0xFFFFFFFE)                                          \
  /* A callback marked for removal was invoked, or a slot that a widget */  \
  /* class has not filled was asked for a draw object's texture or text. */ \
  X(kWidgetCallbackRemoved, 0x80AF4101)                                     \
  /* A texture loader that finished without a surface it can give. */       \
  X(kWidgetTextureGone, 0x80AF5022)                                         \
  /* The global heap had no room (the framework's out-of-memory code). */   \
  X(kWidgetNoMemory, 0x80AF0022)

#define X(name, value) inline constexpr int32_t name = static_cast<int32_t>(value);
QEL_WIDGET_RESULTS(X)
#undef X

// The constant's name ("kWidgetRefused"), or "unknown".
const char* WidgetResultName(int32_t code);

}  // namespace qel::widget
