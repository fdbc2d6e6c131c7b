// Result codes of the IME service client.
#pragma once

#include <cstdint>

namespace qel::widget {

#define QEL_IME_RESULTS(X)                                                      \
  X(kImeOk, 0x0)                                                                \
  X(kImeErrorAlreadyOpen, 0x80100700)                                           \
  X(kImeErrorNotOpen, 0x80100701)                                               \
  X(kImeErrorBadLanguagesForced, 0x80100703)                                    \
  /* The connection needs more work area than the client keeps. */             \
  X(kImeErrorWorkAreaTooSmall, 0x80100704)                                      \
  /* Creating, disconnecting or destroying the connection failed, or a        \
     receive of events failed (or never finished when the session closed). */  \
  X(kImeErrorConnection, 0x80100705)                                            \
  X(kImeErrorBadParamsSize, 0x80100710)                                         \
  X(kImeErrorBadLanguages, 0x80100713)                                          \
  X(kImeErrorBadInputType, 0x80100714)                                          \
  /* Work memory missing or not aligned for the client record. */              \
  X(kImeErrorBadWorkMemory, 0x80100716)                                         \
  X(kImeErrorNoHandler, 0x80100718)                                             \
  X(kImeErrorConnectFailed, 0x80100750)                                         \
  /* Connecting failed: the service refused the connection. */                 \
  X(kImeErrorConnectRefused, 0x80100781)                                        \
  /* Connecting failed: there is no such service. */                           \
  X(kImeErrorConnectNoService, 0x80100782)                                      \
  X(kImeErrorNullRecord, 0x80100789)

#define X(name, value) inline constexpr int32_t name = static_cast<int32_t>(value);
QEL_IME_RESULTS(X)
#undef X

// The constant's name ("kImeErrorNotOpen"), or "unknown".
const char* ImeResultName(int32_t code);

}  // namespace qel::widget
