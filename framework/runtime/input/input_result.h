// Result codes of the input devices and the input manager.
#pragma once

#include <cstdint>

namespace qel {

#define QEL_INPUT_RESULTS(X)                                            \
  X(kInputOk, 0x0)                                                      \
  /* A listener added twice, removed while absent, or null. */          \
  X(kInputListenerRefused, 0xFFFFFFFF)                                  \
  X(kTouchInvalidPanel, 0x80AF5120)                                     \
  X(kTouchInvalidRegion, 0x80AF5121)                                    \
  /* The remote's read callback is registered already. */               \
  X(kBtRemoteAlreadyStarted, 0x80AF5160)                                \
  /* The remote's read callback is not registered. */                   \
  X(kBtRemoteNotStarted, 0x80AF5161)

#define X(name, value) inline constexpr int32_t name = static_cast<int32_t>(value);
QEL_INPUT_RESULTS(X)
#undef X

// The constant's name ("kTouchInvalidPanel"), or "unknown".
const char* InputResultName(int32_t code);

}  // namespace qel
