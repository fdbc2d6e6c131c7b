// Result codes of the framework's threads.
#pragma once

#include <cstdint>

namespace qel {

#define QEL_THREAD_RESULTS(X) \
  X(kThreadOk, 0x0)           \
  X(kThreadAlreadyStarted, 0x80AF0702)

#define X(name, value) inline constexpr int32_t name = static_cast<int32_t>(value);
QEL_THREAD_RESULTS(X)
#undef X

// The constant's name ("kThreadAlreadyStarted"), or "unknown".
const char* ThreadResultName(int32_t code);

}  // namespace qel
