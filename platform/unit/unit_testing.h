// Test controls of the simulated unit's folder (unit.h).
#pragma once

#include <string>

namespace platform {

// Use this folder instead of QRT_UNIT_ROOT ("" goes back to it). Every
// stand-in starts afresh on the new unit: call counts, buffers, requests.
void SetUnitRootForTesting(const std::string& root);

}  // namespace platform
