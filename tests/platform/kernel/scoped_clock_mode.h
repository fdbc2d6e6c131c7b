// Runs a test under the chosen clock and restores the test default (the
// virtual clock) afterwards.
#pragma once

#include "platform/clock/clock.h"

namespace platform {

class ScopedClockMode {
 public:
  explicit ScopedClockMode(bool is_virtual) { Clock::SetVirtualForTesting(is_virtual); }
  ~ScopedClockMode() { Clock::SetVirtualForTesting(true); }
  ScopedClockMode(const ScopedClockMode&) = delete;
  ScopedClockMode& operator=(const ScopedClockMode&) = delete;
};

}  // namespace platform
