// Test controls of the platform clock (clock.h).
#pragma once

namespace platform {

// Chooses the clock's mode explicitly (normally read once from QRT_CLOCK).
void SetVirtualClockForTesting(bool is_virtual);

// How long a member of a scheduled run may hold the run asleep outside the
// platform's waits before the watchdog ends the run (virtual_scheduler.h);
// before the run begins.
void SetHangPatienceForTesting(int real_seconds);

}  // namespace platform
