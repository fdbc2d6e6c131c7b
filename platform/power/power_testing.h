// Test controls of the power service (tov_power.h).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// One line per accepted call, as "tovPowerSetLevels 41 41" or
// "tovPowerRegisterCallback 3"; failed calls are not recorded.
std::vector<std::string> PowerCallsForTesting();
// The callbacks registered now, in order of registration.
std::vector<int32_t> PowerCallbacksForTesting();
// The levels last set; {0, 0} before any.
std::pair<int32_t, int32_t> PowerLevelsForTesting();
// Notifies every registered callback with the event word; answers how many.
int PostPowerEventForTesting(uint32_t event);
// No calls recorded, no callback registered, no fault arranged.
void ResetPowerForTesting();

}  // namespace platform
