// Test controls of the update service (tov_update_mgr.h).
#pragma once

namespace platform {

// Whether the program holds the power lock (CheckA 2 takes it, 3 releases
// it) on the current unit.
bool UpdateServicePowerLocked();

}  // namespace platform
