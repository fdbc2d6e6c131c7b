// The host's stand-in for the flag manager (TovMavJeqMgr).
//
// The call answers from the simulated unit's unit.conf, is logged in
// <unit>/service.log ("tovJeqGetFlag 0x0 -> 0x1") and obeys
// `fault.tovJeqGetFlag = N:CODE` like the update service's calls.
#pragma once

#include <cstdint>

#define TOV_JEQ_RESULTS(X) \
  X(kTovJeqOk, 0x0)        \
  /* A flag number the unit does not have. */ \
  X(kTovJeqErrorInvalid, 0x80010016)

#define X(name, value) inline constexpr int32_t name = static_cast<int32_t>(value);
TOV_JEQ_RESULTS(X)
#undef X

// Flag 0 is the developer flag: answers unit.conf developer_flag (0 = not
// set). Any other number: kTovJeqErrorInvalid.
[[nodiscard]] int32_t tovJeqGetFlag(uint32_t number);
