// Runs a test under the chosen clock and restores the test default (the
// virtual clock) afterwards.
#pragma once

#include "platform/clock/clock.h"
#include "platform/clock/clock_testing.h"

namespace platform {

class ScopedClockMode {
 public:
  explicit ScopedClockMode(bool is_virtual) { SetVirtualClockForTesting(is_virtual); }
  ~ScopedClockMode() { SetVirtualClockForTesting(true); }
  ScopedClockMode(const ScopedClockMode&) = delete;
  ScopedClockMode& operator=(const ScopedClockMode&) = delete;
};

}  // namespace platform
