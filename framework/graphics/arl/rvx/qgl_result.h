// Result codes of the Qgl layer's own failures (platform failures pass
// through as the platform's codes).
#pragma once

#include <cstdint>

namespace qel {

#define QEL_QGL_RESULTS(X)                                                  \
  X(kQglOk, 0x0)                                                            \
  /* The framework's general out-of-memory code: a GPU memory block, a ring */ \
  /* of the ring heap or an object of the context could not be had. */        \
  X(kQglErrorNoMemory, 0x80AF0022)

#define X(name, value) inline constexpr int32_t name = static_cast<int32_t>(value);
QEL_QGL_RESULTS(X)
#undef X

// The constant's name, or "unknown".
const char* QglResultName(int32_t code);

}  // namespace qel
