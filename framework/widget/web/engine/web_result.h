// Result codes of the web views (page core, document core, document widget)
// and their records. Beside these they pass the engine's own codes through
// unchanged.
#pragma once

#include <cstdint>

namespace qel::widget {

#define QEL_WEB_RESULTS(X)                                                       \
  X(kWebOk, 0x0)                                                                 \
  /* The engine reported no history entry in that direction. */                 \
  X(kWebNoHistoryEntry, 0xFFFFFFFF)                                              \
  /* A missing object: no host, no engine view, not attached, a null view */   \
  /* delivered, an empty URI, or a document that could not be made. */         \
  X(kWebErrorNoObject, 0x80AF0001)                                               \
  /* Out of memory. */                                                           \
  X(kWebErrorNoMemory, 0x80AF0022)                                               \
  /* An argument outside its range (a degenerate geometry, a missing draw */    \
  /* object, a path that leaves the content folder); nothing changes. */       \
  X(kWebErrorBadArgument, 0x80AF008E)                                            \
  /* A null or empty argument (an empty focus text). */                         \
  X(kWebErrorBadTarget, 0x80AF008F)                                              \
  /* A part or draw object the widget does not have. */                         \
  X(kWebErrorNoPart, 0x80AF4101)

#define X(name, value) inline constexpr int32_t name = static_cast<int32_t>(value);
QEL_WEB_RESULTS(X)
#undef X

// The constant's name ("kWebErrorNoObject"), or "unknown".
const char* WebResultName(int32_t code);

}  // namespace qel::widget
