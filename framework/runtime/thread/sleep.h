// Suspending the calling thread.
#pragma once

#include <cstdint>

namespace qel {

// Suspends the calling thread for the given milliseconds (on the platform's
// one clock, so a virtual clock makes it instant).
void SleepMs(uint32_t milliseconds);

}  // namespace qel
