// Result codes of the map view: its core, the script command builders, the
// canvas and the map's document widget. Beside these the map passes the web
// view's own codes through unchanged.
#pragma once

#include <cstdint>

namespace qel::widget {

#define QEL_MAP_RESULTS(X)                                                    \
  X(kMapOk, 0x0)                                                              \
  /* A command builder had nothing to print (no polyline or circle) or */    \
  /* printing failed. */                                                      \
  X(kMapNoCommandText, 0x1)                                                   \
  /* A command builder could not allocate its buffer. */                      \
  X(kMapNoMemory, 0x3)                                                        \
  /* A zoom command without a bridge, or a null out pointer. */               \
  X(kMapNoBridge, 0x4)                                                        \
  /* The canvas could not allocate the map's document widget. */              \
  X(kMapNoDocument, 0x10)                                                     \
  /* Neither copy of the map background image could be loaded. */            \
  X(kMapNoBackground, 0x11)                                                   \
  /* No canvas, engine view, core, parent or attachment. */                   \
  X(kMapMissingObject, 0x80AF0001)

#define X(name, value) inline constexpr int32_t name = static_cast<int32_t>(value);
QEL_MAP_RESULTS(X)
#undef X

// The constant's name ("kMapNoBridge"), or "unknown".
const char* MapResultName(int32_t code);

// The map code's failure line: "[ERROR]Map: <what>: <code>".
void MapLog(const char* what, int32_t code);

}  // namespace qel::widget
