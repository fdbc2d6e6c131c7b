// Test controls of the platform clock (clock.h).
#pragma once

namespace platform {

// Chooses the clock's mode explicitly (normally read once from QRT_CLOCK).
void SetVirtualClockForTesting(bool is_virtual);

}  // namespace platform
