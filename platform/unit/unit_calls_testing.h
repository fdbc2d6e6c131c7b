// Test controls of the unit's faults and call counts (unit_calls.h).
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/unit/unit_call_table.h"

namespace platform {

// Makes calls of `call` answer `code` instead of working: the nth call from
// now (1 = the next one) and the `times` - 1 calls after it; times -1 makes
// every call from the nth on fail. Replaces what was arranged for the call
// before: an nth below 1, or a times of 0 or below -1, leaves the call with
// no arranged fault. Arranged faults outlive a change of unit; they go when
// they are used up or cleared.
void ArrangeUnitCallFault(UnitCall call, int32_t nth, int32_t code, int32_t times = 1);

// Drops the arranged faults of one stand-in's calls ("input", "sysmem": the
// stand_in column of the call table), or of every call.
void ClearArrangedUnitCallFaults(std::string_view stand_in);
void ClearArrangedUnitCallFaults();

// How many times the call was made on the current unit.
uint32_t UnitCallCount(UnitCall call);

}  // namespace platform
