// The process-wide elapsed-time clock that animations, gesture recognisers
// and frame timers share.
#pragma once

#include <cstdint>

namespace qel {

// Microseconds since this function's own first call (which answers 0), read
// from the platform's process clock on every call. Callable from any thread.
uint64_t GetSystemTimeBase();

}  // namespace qel
