// What the clock and its scheduler share. Internal to the clock.
#pragma once

#include <atomic>
#include <cstdint>

namespace platform {

// The virtual time in microseconds. A scheduled run moves it only when it
// jumps to a deadline; the free virtual clock moves it with every delay and
// time-out (clock.h).
std::atomic<uint64_t>& VirtualTime();
// The free virtual clock's moves: by a delay's length, and to a timed-out
// wait's deadline (never back).
void AdvanceFreeClock(uint64_t microseconds);
void AdvanceFreeClockTo(uint64_t time_us);

}  // namespace platform
