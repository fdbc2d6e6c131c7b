// The clock that animated text surfaces switch frames by: milliseconds since
// a process-wide start time (GetSystemTimeBase, taken at the first reading),
// wrapping every 60 seconds.
#pragma once

namespace qel {

inline constexpr float kTextAnimationClockWrapMs = 60000.0f;

// The clock time in milliseconds, below 60000. When the time since the start
// reaches 60000 ms the start moves to now and the answer is 0, so a caller
// that compares two readings sees a wrap as a later reading that is smaller.
float TextAnimationClockMs();

// Tests: the start moves to now (the next reading is 0 plus what has passed
// since), so that figures do not depend on where earlier tests left it.
void ResetTextAnimationClockForTesting();

}  // namespace qel
