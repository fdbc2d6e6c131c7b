#include "framework/runtime/thread/sleep.h"

#include <limits>

#include "platform/kernel/tov_kernel.h"

namespace qel {

void SleepMs(uint32_t milliseconds) {
  // The platform delay counts microseconds in 32 bits: longer sleeps are
  // made of several delays.
  uint64_t us = static_cast<uint64_t>(milliseconds) * 1000;
  while (us > 0) {
    const uint32_t step = us > std::numeric_limits<uint32_t>::max()
                              ? std::numeric_limits<uint32_t>::max()
                              : static_cast<uint32_t>(us);
    (void)tovThreadDelay(step);
    us -= step;
  }
}

}  // namespace qel
