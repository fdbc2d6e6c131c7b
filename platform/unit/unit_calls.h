// Faults and call counts of the simulated unit: the one place where every
// stand-in learns whether a call must fail.
//
// How a stand-in uses it. Give each call a line in PLATFORM_UNIT_CALLS
// (unit_call_table.h), then start the call with one of
//
//   if (const std::optional<int32_t> fault = UnitCallFault(UnitCall::tovIoRead)) return *fault;
//
// or, for a call that answers from the unit's settings as well,
//
//   const UnitCallEntry call = EnterUnitCall(UnitCall::tovKisBridgeGetMode);
//   if (call.fault) ... answer *call.fault without touching the out arguments
//   ... call.config->GetNumber("bridge_mode", 0) ...
//
// A call that the unit records in its service log ends with
// ServiceLogLine(name)...Finish(rc) (service_log_line.h). Tests arrange
// faults through unit.conf, or in code through unit_calls_testing.h.
//
// UnitCallFault looks at unit.conf as last read: it is read when the unit
// changes, at every EnterUnitCall, when the platform saves it, and when a
// test that rewrote it says so (NoteUnitConfigWrittenForTesting), so that a
// call that runs often costs no system call. EnterUnitCall reads it afresh
// unless a stat shows the very file it read last (same file, size and
// modification time, changed before the clock tick of that reading).
//
// What makes a call fail, checked in this order:
//   - a fault arranged in code (ArrangeUnitCallFault): the nth call from the
//     moment it was arranged, and the calls after it that it asks for;
//   - a unit.conf line `fault.<name> = N:CODE` (several: N:CODE,N:CODE): the
//     Nth call of that name on the current unit, counted from 1.
// Every call is counted, failed or not; the counts start afresh whenever the
// unit changes (platform::UnitGeneration).
//
// Crash points. EnterUnitCall is the entry of exactly the calls that the
// service log records, and a unit.conf line `fault.exit = N` ends the process
// at the Nth of them on the current unit, before that call does anything or
// logs its line: _exit with kUnitFaultExitStatus, no destructors, no atexit
// handlers, no flush of the program's own buffers. What the process had
// written to files stays, as after a power cut that leaves the page cache.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/unit/unit_call_table.h"
#include "platform/unit/unit_config.h"

namespace platform {

// The unit.conf key of the crash point, and the exit status it ends with (what
// a shell shows for a process killed by SIGKILL).
inline constexpr const char* kUnitFaultExitKey = "fault.exit";
inline constexpr int kUnitFaultExitStatus = 137;

// What a call starts with.
struct UnitCallEntry {
  std::shared_ptr<const UnitConfig> config;  // unit.conf as it stands now
  std::optional<int32_t> fault;              // the code this call must answer at once
};

// Counts the call and answers the code it must fail with, if any.
[[nodiscard]] std::optional<int32_t> UnitCallFault(UnitCall call);

// The same, with the current unit's settings read now, for a call that the
// service log records (the crash point of `fault.exit` counts these).
[[nodiscard]] UnitCallEntry EnterUnitCall(UnitCall call);

// The current unit's settings file, read now, for a caller that changes and
// saves it.
UnitConfig LoadUnitConfig();

// The code that a fault spec ("N:CODE" or "N:CODE,N:CODE") gives the nth
// event; nullopt when it names another count or does not read.
std::optional<int32_t> FaultForCount(std::string_view spec, uint32_t n);

// Whether a fault spec reads whole: one or more "N:CODE" items separated by
// commas, each count from 1 and each a number the unit reads (the unit.conf
// rules refuse anything else, which FaultForCount would pass over).
bool IsFaultSpec(std::string_view spec);

}  // namespace platform
